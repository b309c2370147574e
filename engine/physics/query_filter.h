#pragma once
// A caller's say over which results of a query count, borrowed for the length of one query.

#include <type_traits>
#include <utility>

namespace engine::physics {

class Collider;
struct RaycastHit;

// Refers to a callable without owning or copying it, so a lambda at the call site costs no
// allocation; it must outlive the query (a temporary in the call's own expression does). An
// empty filter takes everything.
template <class Arg>
class QueryFilter {
 public:
  QueryFilter() = default;
  // Implicit, so that a lambda is passed as it stands.
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, QueryFilter> &&
                                     std::is_invocable_r_v<bool, F&, Arg>>>
  QueryFilter(F&& f)
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* object, Arg arg) -> bool {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Arg>(arg));
        }) {}

  bool operator()(Arg arg) const { return !call_ || call_(object_, std::forward<Arg>(arg)); }

 private:
  void* object_ = nullptr;
  bool (*call_)(void*, Arg) = nullptr;
};

using HitFilter = QueryFilter<const RaycastHit&>;
using ColliderFilter = QueryFilter<Collider*>;

}  // namespace engine::physics
