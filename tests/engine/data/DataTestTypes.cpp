/*
 * Registers the test types and two probe methods with the engine, and tells a Reflector under
 * which key each field is found. The life-cycle methods of the probes append to one list shared
 * through Events(), so a test can compare the order of events across several objects. The probe
 * also copies what it sees in Awake, which tells whether its fields were filled by then.
 */
#include "DataTestTypes.h"

#include "engine/data/MethodRegistry.h"
#include "engine/data/TypeRegistry.h"
#include "engine/runtime/Domain.h"

namespace DataTests {

ENGINE_REGISTER_ASSET(DataTestSettings, Engine::Asset);
ENGINE_REGISTER_COMPONENT(DataTestProbe, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(DataTestSpecialProbe, DataTestProbe);
ENGINE_REGISTER_COMPONENT(DataTestKinds, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(DataTestTwice, Engine::Behaviour);
ENGINE_REGISTER_METHOD(DataTestProbe, Ping);
ENGINE_REGISTER_METHOD(DataTestProbe, Add);

std::vector<std::string>& Events() {
    // Being local to the function, the list is made on the first call, so no caller can reach it
    // too early.
    static Engine::DomainStatic<std::vector<std::string>> events;
    return *events;
}

void Record::Reflect(Engine::Reflector& r) {
    r.Field("count", count);
    r.Field("label", label);
    r.Field("offset", offset);
}

void DataTestSettings::Reflect(Engine::Reflector& r) {
    r.Field("level", level);
    r.Field("speed", speed);
    r.Field("names", names);
    r.Field("next", next);
}

void DataTestProbe::Reflect(Engine::Reflector& r) {
    r.Field("value", value);
    r.Field("other", other);
    r.Field("target", target);
}

void DataTestProbe::Awake() {
    // Kept apart from value, which may change later; it stays at -1 if Awake did not run.
    valueAtAwake = value;
    otherAtAwake = static_cast<bool>(other);
    Events().push_back("Awake " + name());
}
void DataTestProbe::OnEnable() {
    Events().push_back("OnEnable " + name());
}
void DataTestProbe::OnDisable() {
    Events().push_back("OnDisable " + name());
}
void DataTestProbe::OnDestroy() {
    Events().push_back("OnDestroy " + name());
}

void DataTestSpecialProbe::Reflect(Engine::Reflector& r) {
    // Without this call the base's value, other and target would be unknown to the reflector for
    // this subtype.
    DataTestProbe::Reflect(r);
    r.Field("flavour", flavour);
}

// A field added to the class needs a line here too, or the reflector never sees it.
void DataTestKinds::Reflect(Engine::Reflector& r) {
    r.Field("flag", flag);
    r.Field("count", count);
    r.Field("small", small);
    r.Field("speed", speed);
    r.Field("precise", precise);
    r.Field("label", label);
    r.Field("fruit", fruit);
    r.Field("numbered", numbered);
    r.Field("size", size);
    r.Field("offset", offset);
    r.Field("rotation", rotation);
    r.Field("euler", euler);
    r.Field("tint", tint);
    r.Field("list", list);
    r.Field("switches", switches);
    r.Field("triple", triple);
    r.Field("prices", prices);
    r.Field("weights", weights);
    r.Field("record", record);
    r.Field("records", records);
    r.Field("maybe", maybe);
    r.Field("unset", unset);
    r.Field("object", object);
    r.Field("probe", probe);
    r.Field("place", place);
    r.Field("objects", objects);
    r.Field("settings", settings);
    r.Field("prefab", prefab);
    r.Field("scene", scene);
    r.Field("onPing", onPing);
    r.Field("onCount", onCount);
    r.Field("curve", curve);
}

}  // namespace DataTests
