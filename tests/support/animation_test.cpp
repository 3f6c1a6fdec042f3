/*
 * Checks the easing curves and the timed Animation that moves between 0 and 1, then the maps of
 * animations keyed by name or by number. An Animation holds a boolean value, a duration in
 * milliseconds and a curve. go() with a new value records a start instant and an origin. position,
 * is_running and progress are all evaluated at an instant passed in, so every test uses fixed
 * offsets from one instant instead of sleeping. The maps build their entries from the factory
 * functions and drop finished ones on prune.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/animation.hpp"

using namespace std::chrono_literals;
using fg::Animation;
using fg::Easing;

namespace {

// The single reference instant; every time in these tests is an offset from it, so results do not
// depend on the wall clock.
const fg::Instant t0 = fg::Clock::now();

// EaseOutExpo at 0.5 gives 0.96875, which equals 1 - 2^-5. EaseOutSine at 0.5 gives sin(pi / 4).
TEST(Easing, CurvesAtKeyPoints) {
    struct Case { Easing curve; float t; float expected; };
    const Case cases[] = {
        {Easing::EaseOutExpo, 1.0f, 1.0f},
        {Easing::EaseOutExpo, 0.5f, 0.96875f},
        {Easing::EaseOutExpo, 0.0f, 0.0f},
        {Easing::EaseInOutSine, 0.5f, 0.5f},
        {Easing::EaseInOutSine, 1.0f, 1.0f},
        {Easing::EaseInOutSine, 0.0f, 0.0f},
        {Easing::EaseOutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
        {Easing::EaseOutSine, 1.0f, 1.0f},
        {Easing::EaseOutSine, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(fg::ease(c.curve, c.t), c.expected) << int(c.curve) << " at " << c.t;
    }
    // Exactly 1 at the end, not merely close.
    EXPECT_EQ(fg::ease(Easing::EaseOutExpo, 1.0f), 1.0f);
    EXPECT_EQ(fg::ease(Easing::EaseOutSine, 1.0f), 1.0f);
    EXPECT_EQ(fg::ease(Easing::EaseInOutSine, 1.0f), 1.0f);
}

// Without go() the position is just the value, 0 or 1. The animation is not running, and progress
// reports finished with t at 0.
TEST(Animation, NeverStartedRestsAtItsValue) {
    Animation off(false, 100.0f, Easing::EaseOutSine);
    Animation on(true, 100.0f, Easing::EaseOutSine);
    EXPECT_EQ(off.position(t0), 0.0f);
    EXPECT_EQ(on.position(t0), 1.0f);
    EXPECT_FALSE(on.is_running(t0));
    auto p = on.progress(t0);
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.t, 0.0f);
}

// With a 200 ms duration, 100 ms in is t = 0.5, which eases to 0.96875. The run ends exactly at
// 200 ms, not at 199 ms. Any instant before the start clamps to the origin.
TEST(Animation, RunsForItsDurationThenStaysAtDestination) {
    Animation a(false, 200.0f, Easing::EaseOutExpo);
    a.go(true, t0);
    EXPECT_TRUE(a.is_running(t0));
    EXPECT_EQ(a.position(t0), 0.0f);
    EXPECT_FLOAT_EQ(a.position(t0 + 100ms), 0.96875f);
    EXPECT_TRUE(a.is_running(t0 + 199ms));
    EXPECT_FALSE(a.is_running(t0 + 200ms));
    EXPECT_EQ(a.position(t0 + 5s), 1.0f);
    // Evaluated before its start it stands at the origin.
    EXPECT_EQ(a.position(t0 - 1s), 0.0f);
}

// Falling from 1, the position is 1 minus the curve. Half way at 110 ms that is 1 - sin(pi / 4).
TEST(Animation, ScreenFadeRunsFromOneToZero) {
    Animation fade(true, 220.0f, Easing::EaseOutSine);
    fade.go(false, t0);
    EXPECT_EQ(fade.position(t0), 1.0f);
    EXPECT_NEAR(fade.position(t0 + 110ms), 1.0f - std::sin(3.14159265f / 4.0f), 1e-5);
    EXPECT_EQ(fade.position(t0 + 220ms), 0.0f);
}

// Reversing at 80 ms makes the current position the new origin and keeps the old value in
// last_value. The full 160 ms then runs again from the reversal, so the animation ends at 240 ms.
TEST(Animation, ReversalStartsFromCurrentPositionAndTakesFullDuration) {
    Animation hover = fg::animation_factory_160ms();
    hover.go(true, t0);
    const float at80 = hover.position(t0 + 80ms);
    hover.go(false, t0 + 80ms);
    EXPECT_TRUE(hover.last_value);
    EXPECT_FALSE(hover.value);
    EXPECT_FLOAT_EQ(hover.origin, at80);
    EXPECT_FLOAT_EQ(hover.position(t0 + 80ms), at80);
    EXPECT_TRUE(hover.is_running(t0 + 80ms + 159ms));
    EXPECT_FALSE(hover.is_running(t0 + 80ms + 160ms));
    EXPECT_EQ(hover.position(t0 + 80ms + 160ms), 0.0f);
}

// go() with the value already set keeps the running transition, so the start stays at t0 and the
// timing is unchanged.
TEST(Animation, SameValueKeepsTheRunningTransition) {
    Animation a = fg::animation_factory_180ms();
    a.go(true, t0);
    a.go(true, t0 + 90ms);
    ASSERT_TRUE(a.start.has_value());
    EXPECT_EQ(*a.start, t0);
}

// Animating a missing name to false creates no entry. Progress for a name that is absent reads as
// 1.
TEST(AnimationMap, AnimateCreatesOnlyForTrue) {
    fg::NamedAnimations cards(fg::animation_factory_160ms, true);
    cards.animate_by_name("abc", false, t0);
    EXPECT_TRUE(cards.empty());
    cards.animate_by_name("abc", true, t0);
    EXPECT_TRUE(cards.contains("abc"));
    EXPECT_FLOAT_EQ(cards.animation_progress_by_name("abc", t0 + 160ms), 1.0f);
    EXPECT_EQ(cards.animation_progress_by_name("missing", t0), 1.0f);
}

// Starting again after a finished run restarts from 0, so progress at the new start is 0, not 1.
TEST(AnimationMap, StartRestartsFadeFromZero) {
    fg::NamedAnimations fades(fg::animation_factory_180ms, false);
    fades.start_animation_by_name("m", t0);
    EXPECT_EQ(fades.animation_progress_by_name("m", t0 + 1s), 1.0f);
    fades.start_animation_by_name("m", t0 + 1s);
    EXPECT_EQ(fades.animation_progress_by_name("m", t0 + 1s), 0.0f);
}

// "leaves" reverses at 80 ms and runs until 240 ms, so pruning at 200 ms keeps it and pruning at
// 240 ms removes it. "stays", finished at true, survives both prunes.
TEST(AnimationMap, PruneKeepsRunningAndKeepOnTrue) {
    fg::NamedAnimations hover(fg::animation_factory_160ms, true);
    hover.animate_by_name("stays", true, t0);
    hover.animate_by_name("leaves", true, t0);
    hover.animate_by_name("leaves", false, t0 + 80ms);
    hover.prune(t0 + 200ms);  // "leaves" still fading back
    EXPECT_EQ(hover.size(), 2u);
    hover.prune(t0 + 240ms);
    EXPECT_TRUE(hover.contains("stays"));
    EXPECT_FALSE(hover.contains("leaves"));
    EXPECT_EQ(hover.animation_progress_by_name("stays", t0 + 1s), 1.0f);

    // The numbered map removes page 3 only once its 180 ms run is over; at 179 ms it is still
    // running.
    fg::NumberedAnimations pages(fg::animation_factory_180ms, false);
    pages.start_animation_by_id(3, t0);
    pages.prune_animations_by_id(t0 + 179ms);
    EXPECT_TRUE(pages.contains(std::uint64_t{3}));
    EXPECT_TRUE(pages.any_running(t0 + 179ms));
    pages.prune_animations_by_id(t0 + 180ms);
    EXPECT_TRUE(pages.empty());
}

}  // namespace
