// Components and assets used by the authored-data tests: one component with a field of every kind, and a
// probe that records its life cycle and what it saw of its fields when it woke up.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/AnimationCurve.h"
#include "engine/data/Asset.h"
#include "engine/data/EditorEvent.h"
#include "engine/data/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scenes/SceneReference.h"

namespace DataTests {

enum class Fruit { Apple, Pear, Plum };

}  // namespace DataTests

ENGINE_ENUM(DataTests::Fruit, Apple, Pear, Plum)

namespace DataTests {

// Every event of every probe in order: "Awake Name", "OnEnable Name", "OnDisable Name", "OnDestroy Name".
std::vector<std::string>& Events();

struct Record {
    int count = 0;
    std::string label;
    Engine::Vector3 offset{0, 0, 0};
    void Reflect(Engine::Reflector& r);
};

class DataTestSettings : public Engine::Asset {
public:
    int level = 0;
    float speed = 0;
    std::vector<std::string> names;
    DataTestSettings* next = nullptr;
    int loadedCalls = 0;
    void Reflect(Engine::Reflector& r) override;
    void OnLoaded() override { ++loadedCalls; }
};

class DataTestProbe : public Engine::Behaviour {
public:
    int value = 0;
    Engine::Ref<DataTestProbe> other;
    Engine::Ref<Engine::GameObject> target;
    // What Awake saw.
    int valueAtAwake = -1;
    bool otherAtAwake = false;
    int pings = 0;
    int total = 0;

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Ping() { ++pings; }
    void Add(int amount) { total += amount; }
};

// A probe subtype, to check references by base type.
class DataTestSpecialProbe : public DataTestProbe {
public:
    std::string flavour;
    void Reflect(Engine::Reflector& r) override;
};

// Lists one field twice, as a class and its base may by mistake.
class DataTestTwice : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    void Reflect(Engine::Reflector& r) override {
        r.Field("objects", objects);
        r.Field("objects", objects);
    }
};

class DataTestKinds : public Engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    unsigned char small = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Fruit fruit = Fruit::Apple;
    Fruit numbered = Fruit::Apple;
    Engine::Vector2 size{0, 0};
    Engine::Vector3 offset{0, 0, 0};
    Engine::Quaternion rotation{1, 0, 0, 0};
    Engine::Quaternion euler{1, 0, 0, 0};
    Engine::Color tint;
    std::vector<int> list;
    std::vector<bool> switches;
    std::array<float, 3> triple{};
    std::map<Fruit, int> prices;
    std::map<std::string, float> weights;
    Record record;
    std::vector<Record> records;
    std::optional<int> maybe;
    std::optional<int> unset;
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<DataTestProbe> probe;
    Engine::Ref<Engine::Transform> place;
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    DataTestSettings* settings = nullptr;
    Engine::Template* prefab = nullptr;
    Engine::SceneReference scene;
    Engine::EditorEvent<> onPing;
    Engine::EditorEvent<int> onCount;
    Engine::AnimationCurve curve;

    void Reflect(Engine::Reflector& r) override;
};

}  // namespace DataTests
