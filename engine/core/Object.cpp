/*
 * Numbers objects from 1 up and clears their shared liveness block on destruction; the block
 * outlives the object while handles still hold it.
 */
#include "engine/core/Object.h"

#include "engine/core/Text.h"

namespace Engine {

namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()), _liveness(std::make_shared<Liveness>()) {}

Object::~Object() {
    _liveness->alive = false;
    _liveness->freed = true;
}

std::string Object::TypeName() const { return FormattedTypeName(typeid(*this)); }

}  // namespace Engine
