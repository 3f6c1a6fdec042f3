/*
 * Defines a setter pair for a builder field. On an lvalue the setter returns the builder by
 * reference; on a temporary it moves the builder out, so a chain of calls still yields a value.
 */
#pragma once
// Fluent setters for widget builders: `ui::column({...}).spacing(8).padding(16)`.
#include <utility>

#define UI_SETTER(Self, name, Type, field)   \
  Self& name(Type v)& {                      \
    field = std::move(v);                    \
    return *this;                            \
  }                                          \
  Self&& name(Type v)&& {                    \
    field = std::move(v);                    \
    return std::move(*this);                 \
  }
