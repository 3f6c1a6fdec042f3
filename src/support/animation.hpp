#pragma once

// Boolean transitions evaluated at an instant: plain data, nothing runs by
// itself. `update` redirects them at the state's `now`, views read positions.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fg {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

enum class Easing : std::uint8_t { EaseOutSine, EaseInOutSine, EaseOutExpo };

// The curve at linear progress t in 0..1, in 32-bit floats.
float ease(Easing curve, float t);

struct AnimationProgress {
    float t = 0.0f;
    float eased = 0.0f;
    bool finished = true;
};

struct Animation {
    bool value = false;
    bool last_value = false;
    float origin = 0.0f;
    float destination = 0.0f;
    std::optional<Instant> start;
    float duration_ms = 0.0f;
    Easing easing = Easing::EaseOutSine;

    Animation() = default;
    // A new animation resting at `initial`, never started.
    Animation(bool initial, float duration_ms, Easing easing);

    // Redirects toward `target` from wherever the animation stands at `at`.
    void go(bool target, Instant at);
    AnimationProgress progress(Instant at) const;
    float position(Instant at) const;
    bool is_running(Instant at) const;
};

Animation animation_factory_160ms();
Animation animation_factory_180ms();

using AnimationFactory = Animation (*)();

// One animation per key (a manga id or a number) for hover and fade effects.
template <class K>
class AnimationMap {
public:
    std::map<K, Animation, std::less<>> animations;
    AnimationFactory factory = animation_factory_160ms;
    // When set, pruning keeps finished animations whose value is true.
    bool keep_on = false;

    AnimationMap() = default;
    AnimationMap(AnimationFactory f, bool keep) : factory(f), keep_on(keep) {}

    // Existing key: redirect. New key: only `true` makes an entry.
    void animate(const K& key, bool value, Instant at) {
        if (auto it = animations.find(key); it != animations.end()) {
            it->second.go(value, at);
        } else if (value) {
            Animation a = factory();
            a.go(true, at);
            animations.emplace(key, a);
        }
    }

    // A fresh fade-in from 0, replacing whatever the key held.
    void start(const K& key, Instant at) {
        Animation a = factory();
        a.go(true, at);
        animations.insert_or_assign(key, a);
    }

    // Position clamped to 0..1; 1.0 for a key without animation.
    template <class Q>
    float progress(const Q& key, Instant at) const {
        auto it = animations.find(key);
        if (it == animations.end()) return 1.0f;
        float p = it->second.position(at);
        return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    }

    void prune(Instant at) {
        for (auto it = animations.begin(); it != animations.end();) {
            const Animation& a = it->second;
            bool keep = !a.progress(at).finished || (keep_on && a.value);
            it = keep ? std::next(it) : animations.erase(it);
        }
    }

    bool any_running(Instant at) const {
        for (const auto& [key, a] : animations) {
            if (a.is_running(at)) return true;
        }
        return false;
    }

    void clear() { animations.clear(); }
    bool empty() const { return animations.empty(); }
    std::size_t size() const { return animations.size(); }
    template <class Q>
    bool contains(const Q& key) const { return animations.find(key) != animations.end(); }

    // The names used by the text-keyed maps ...
    void animate_by_name(std::string_view key, bool value, Instant at)
        requires std::same_as<K, std::string>
    { animate(std::string(key), value, at); }
    void start_animation_by_name(std::string_view key, Instant at)
        requires std::same_as<K, std::string>
    { start(std::string(key), at); }
    float animation_progress_by_name(std::string_view key, Instant at) const
        requires std::same_as<K, std::string>
    { return progress(key, at); }
    void prune_animations_by_name(Instant at)
        requires std::same_as<K, std::string>
    { prune(at); }

    // ... and by the number-keyed ones.
    void animate_by_id(std::uint64_t key, bool value, Instant at)
        requires std::same_as<K, std::uint64_t>
    { animate(key, value, at); }
    void start_animation_by_id(std::uint64_t key, Instant at)
        requires std::same_as<K, std::uint64_t>
    { start(key, at); }
    float animation_progress_by_id(std::uint64_t key, Instant at) const
        requires std::same_as<K, std::uint64_t>
    { return progress(key, at); }
    void prune_animations_by_id(Instant at)
        requires std::same_as<K, std::uint64_t>
    { prune(at); }
};

using NamedAnimations = AnimationMap<std::string>;
using NumberedAnimations = AnimationMap<std::uint64_t>;

}  // namespace fg
