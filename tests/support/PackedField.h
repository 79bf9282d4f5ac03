#pragma once
// A copy of a field of a packed header record: GoogleTest's assertions take
// references, which must not bind to a packed (possibly misaligned) field.

namespace talo_test {

template <class T>
constexpr T Value(T field) {
    return field;
}

}  // namespace talo_test
