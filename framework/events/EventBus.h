// A typed publish/subscribe channel with one bus per event type. Emit calls every listener of the type
// synchronously, the last registered first; listeners may add and remove listeners, and emit again,
// from inside their call.
//
//   EventBus<LevelStartEvent>::AddListener({this, &PlayMenu::OnLevelStart});
//   EventBus<LevelStartEvent>::Emit(this, LevelStartEvent{index});
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/runtime/Domain.h"
#include "engine/services/Log.h"
#include "framework/core/utility/FormattedName.h"
#include "framework/core/utility/ObjectSummary.h"
#include "framework/events/EventBusConfigModule.h"

namespace Quillfen::Vessant::Common::EventBus {

// A listener: the sender and the listener's own copy of the event. Two listeners are equal when they call
// the same function on the same target.
template <typename TEvent>
using EventListener = Engine::Delegate<void(const Engine::Object* sender, TEvent e)>;

template <typename TEvent>
class EventBus {
public:
    using Listener = EventListener<TEvent>;

    // The formatted name of this closed bus type, the prefix of its log lines ("EventBus<LevelStartEvent>").
    static const std::string& TypeName() {
        static const std::string name = Utility::Utils::GetFormattedName<EventBus>();
        return name;
    }
    // The registered switches; throws the no-instance error while EventBusConfigModule is not registered.
    static EventBusConfigModule* Config() { return EventBusConfigModule::Instance(); }

    // Appends the listener, also when an equal one is registered already.
    static void AddListener(Listener listener) {
        EventBusConfigModule* config = Config();
        if (config->LogAddListener()) Engine::Log::Info(TypeName() + ": Adding listener");
        s_data->entries.push_back(std::make_unique<Entry>(Entry{std::move(listener), true}));
        ++s_data->liveCount;
    }

    // Removes the earliest registered listener equal to `listener`; nothing happens when there is none.
    static void RemoveListener(const Listener& listener) {
        EventBusConfigModule* config = Config();
        if (config->LogRemoveListener()) Engine::Log::Info(TypeName() + ": Removing listener");
        Data& data = *s_data;
        for (size_t i = 0; i < data.entries.size(); ++i) {
            Entry& entry = *data.entries[i];
            if (!entry.live || !(entry.listener == listener)) continue;
            --data.liveCount;
            if (data.depth == 0) {
                data.entries.erase(data.entries.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // An emit is walking the list (and may be inside this very listener): keep the slot and
                // its callable in place until the outermost emit ends.
                entry.live = false;
                data.dirty = true;
            }
            return;
        }
    }

    // Calls every listener with (sender, a copy of e), from the last registered to the first. A listener
    // added during the emit is first called by the next emit; a removed one is not called again. An error
    // raised by a listener leaves Emit at once.
    static void Emit(const Engine::Object* sender, const TEvent& e) {
        EventBusConfigModule* config = Config();
        Data& data = *s_data;
        if (config->LogEmit()) WriteEmitEntry(*config, e, data.liveCount);
        ++data.depth;
        EmitScope scope{data};
        // Positions never shift while an emit runs (removals only mark their entry), so positions below the
        // start stay the listeners they were, and entries appended by listeners lie beyond the start. The
        // list is indexed afresh at every step, as an append may move it; the entries themselves stay put.
        for (size_t i = data.entries.size(); i-- > 0;) {
            Entry& entry = *data.entries[i];
            if (entry.live) entry.listener(sender, e);
        }
    }

    // Registered listeners, duplicates counted.
    static size_t ListenerCount() { return s_data->liveCount; }

private:
    struct Entry {
        Listener listener;
        bool live;
    };
    struct Data {
        // Each entry on its own, so that a callable stays in place while it runs and listeners append more.
        std::vector<std::unique_ptr<Entry>> entries;
        size_t liveCount = 0;
        int depth = 0;  // emits of this type under way (they nest)
        bool dirty = false;
    };
    struct EmitScope {
        Data& data;
        ~EmitScope() {
            if (--data.depth == 0 && data.dirty) {
                std::erase_if(data.entries, [](const std::unique_ptr<Entry>& entry) { return !entry->live; });
                data.dirty = false;
            }
        }
    };

    static void WriteEmitEntry(const EventBusConfigModule& config, const TEvent& e, size_t listenerCount) {
        std::string text = fmt::format("{0}: Emitting to {1} listeners\n", TypeName(), listenerCount);
        if (config.LogArguments()) {
            text += Utility::Extensions::ToObjectSummaryString(e);
            text += '\n';
        }
        Engine::Log::Info(text);
    }

    // Class-level data of this event type; starts empty with every runtime.
    inline static Engine::DomainStatic<Data> s_data;
};

}  // namespace Quillfen::Vessant::Common::EventBus
