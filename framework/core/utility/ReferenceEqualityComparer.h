// Equality by identity: two references are equal when they name the same object, whatever T's ==.
#pragma once

#include <cstddef>
#include <functional>

namespace Quillfen::Vessant::Common::Utility {

template <typename T>
class ReferenceEqualityComparer {
public:
    // One shared comparer per T.
    static const ReferenceEqualityComparer& Default() {
        static const ReferenceEqualityComparer comparer;
        return comparer;
    }

    bool Equals(const T* a, const T* b) const { return a == b; }
    bool Equals(const T& a, const T& b) const { return &a == &b; }
    // The object's own hash: its address.
    std::size_t GetHashCode(const T* obj) const { return std::hash<const T*>{}(obj); }
    std::size_t GetHashCode(const T& obj) const { return std::hash<const T*>{}(&obj); }

    // As a comparer argument (IndexOf, GetNextIndexCircular).
    bool operator()(const T& a, const T& b) const { return Equals(a, b); }
    bool operator()(const T* a, const T* b) const { return Equals(a, b); }
};

}  // namespace Quillfen::Vessant::Common::Utility
