// The closed generic base of a type found through the bases recorded in the type registry.
#include <gtest/gtest.h>

#include "engine/data/TypeRegistry.h"
#include "framework/core/configuration/StartupConfigurator.h"
#include "framework/core/utility/TypeAncestry.h"
#include "framework/events/EventBusConfigModule.h"

namespace {

namespace Extensions = Quillfen::Vessant::Common::Utility::Extensions;
using Quillfen::Vessant::Common::EventBus::EventBusConfigModule;

TEST(TypeAncestry, FindsTheClosedSingletonModuleBaseOfRegisteredModules) {
    const Engine::TypeInfo* found = nullptr;
    ASSERT_TRUE(
        Extensions::TryGetClosedGenericAncestorType(typeid(EventBusConfigModule), "SingletonModule", found));
    EXPECT_EQ(found->name, "SingletonModule<EventBusConfigModule>");
    EXPECT_TRUE(Extensions::TryGetClosedGenericAncestorType(
        typeid(Quillfen::Vessant::Common::Configuration::StartupConfigurator), "SingletonModule", found));
    EXPECT_EQ(found->name, "SingletonModule<StartupConfigurator>");
    // A prefix of the generic name is not the generic type, and plain bases are not generic.
    EXPECT_FALSE(
        Extensions::TryGetClosedGenericAncestorType(typeid(EventBusConfigModule), "Singleton", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(Extensions::TryGetClosedGenericAncestorType(typeid(EventBusConfigModule), "Module", found));
    EXPECT_FALSE(Extensions::TryGetClosedGenericAncestorType(typeid(int), "SingletonModule", found));
    // The module chain reaches the framework's base as registered.
    EXPECT_TRUE(Engine::TypeRegistry::IsA("EventBusConfigModule", "Module"));
}

}  // namespace
