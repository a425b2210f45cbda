// The number of initialisers an aggregate takes at most: one per field, and one per element of a
// plain array field (a field of class type counts once). Lists that name a record's fields by
// hand assert it beside them, so a field added to the record fails the build until the list
// names it too; unlike the record's size, it changes even when the new field fits in padding.
#pragma once

#include <cstddef>

namespace field_count {

struct AnyField {
  template <typename T>
  operator T() const;  // only ever named in unevaluated checks
};

template <typename T, typename... Taken>
consteval size_t Count() {
  if constexpr (requires { T{Taken{}..., AnyField{}}; }) {
    return Count<T, Taken..., AnyField>();
  } else {
    return sizeof...(Taken);
  }
}

}  // namespace field_count

template <typename T>
inline constexpr size_t kFieldCount = field_count::Count<T>();
