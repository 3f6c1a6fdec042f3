/*
 * Evaluates and redirects the boolean transitions declared in the header. progress turns the time
 * since `start` into a linear fraction and an eased fraction, and position interpolates from
 * origin to destination with the eased one. go rebases origin on the position it reads at the
 * moment of redirecting, so a reversal part-way through continues from where the view stands
 * instead of jumping to an end.
 */
#include "support/animation.hpp"

#include <cmath>
#include <numbers>

namespace fg {

float ease(Easing curve, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (curve) {
    case Easing::EaseOutSine:
        return std::sin(t * pi / 2.0f);
    case Easing::EaseInOutSine:
        return (1.0f - std::cos(pi * t)) / 2.0f;
    case Easing::EaseOutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    }
    return t;
}

Animation::Animation(bool initial, float duration, Easing curve)
    : value(initial),
      last_value(initial),
      origin(initial ? 1.0f : 0.0f),
      destination(initial ? 1.0f : 0.0f),
      duration_ms(duration),
      easing(curve) {}

AnimationProgress Animation::progress(Instant at) const {
    // An animation that was never started reports itself finished with t 0, so position gives
    // origin.
    if (!start) return {0.0f, 0.0f, true};
    float elapsed = 0.0f;
    // A time before start counts as zero elapsed rather than negative.
    if (at > *start) elapsed = std::chrono::duration<float, std::milli>(at - *start).count();
    AnimationProgress p;
    // A zero duration finishes at once with t 1, so there is no division by zero.
    p.finished = duration_ms == 0.0f || elapsed >= duration_ms;
    p.t = p.finished ? 1.0f : elapsed / duration_ms;
    p.eased = ease(easing, p.t);
    return p;
}

float Animation::position(Instant at) const {
    return origin + (destination - origin) * progress(at).eased;
}

bool Animation::is_running(Instant at) const {
    return start.has_value() && !progress(at).finished;
}

void Animation::go(bool target, Instant at) {
    if (target == value) return;
    last_value = value;
    value = target;
    const float to = target ? 1.0f : 0.0f;
    // When the transition already heads toward this end, it keeps running undisturbed.
    if (destination == to) return;
    AnimationProgress p = progress(at);
    // Example: going back to false at eased 0.7 of a fade from 0 to 1 sets origin to 0.7 and
    // destination to 0, restarting the clock.
    origin = p.finished ? destination : origin + (destination - origin) * p.eased;
    start = at;
    destination = to;
}

Animation animation_factory_160ms() { return Animation(false, 160.0f, Easing::EaseOutSine); }
Animation animation_factory_180ms() { return Animation(false, 180.0f, Easing::EaseOutSine); }

}  // namespace fg
