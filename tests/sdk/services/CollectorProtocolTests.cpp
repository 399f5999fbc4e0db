// The collector's protocol on our side: gzip bodies that inflate back to the JSON, signatures that match
// the published HMAC-SHA256 test vectors, event bodies with every default annotation and the clock
// offset applied, and the reading of init answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/services/AnalyticsEvent.h"
#include "sdk/services/CollectorClient.h"
#include "sdk/services/CollectorProtocol.h"
#include "sdk/services/CollectorSigning.h"
#include "support/TestCollector.h"

namespace {

namespace Protocol = Quillfen::SDK::Services::CollectorProtocol;
using Quillfen::SDK::Services::AnalyticsEvent;

// Checks what the SDK sends to the collector and how it reads the answer. The signing, compression
// and body functions are called directly, and their results are compared with fixed texts, parsed
// again as JSON or passed to TestCollector's Gunzip and Invalid. The client test joins the parts:
// InitBody goes through CollectorClient::Post to a running TestCollector, and the answer goes into
// ReadInitAnswer.
TEST(CollectorSigning, SignaturesAreBase64OfTheRfc4231HmacSha256Vectors) {
    EXPECT_EQ(Quillfen::SDK::Services::SignBody("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    // This key is 20 unprintable bytes, so it must be used as raw bytes with its length. The
    // 32-byte digest becomes 44 base64 characters, the last one padding.
    EXPECT_EQ(Quillfen::SDK::Services::SignBody("Hi There", std::string(20, '\x0b')),
              "sDRMYdjbOFNcqK/OrwvxK4gdwgDJgz2nJuk3bC4yz/c=");
}

TEST(CollectorSigning, GzipBodiesInflateBackToTheTextExactly) {
    // The empty text must still give a complete gzip stream. The long one ends in a two-byte UTF-8
    // character, so a lost tail or a changed byte shows in the comparison.
    for (const std::string& text :
         {std::string(), std::string("[]"), std::string(100000, 'x') + "\xc3\xbc"}) {
        const std::string body = Quillfen::SDK::Services::GzipCompress(text);
        ASSERT_GE(body.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(body[0]), 0x1f);  // the gzip magic
        // The cast matters where char is signed: the byte 0x8b would otherwise compare as -117.
        EXPECT_EQ(static_cast<unsigned char>(body[1]), 0x8b);
        EXPECT_EQ(Testing::TestCollector::Gunzip(body), text);
    }
}

TEST(CollectorProtocol, EventBodiesCarryEveryAnnotationTheirOwnFieldsAndTheServerClock) {
    // Builds events that differ only in category, id, length and uuid, so the loop below can
    // expect the same session and time for all.
    auto make = [](const char* category, std::string eventId, std::int64_t length) {
        AnalyticsEvent event;
        event.category = category;
        event.eventId = std::move(eventId);
        event.length = length;
        event.eventUuid = Quillfen::SDK::Services::NewUuid();
        event.sessionId = "s-1";
        event.sessionNum = 4;
        event.clientTs = 1000;
        return event;
    };
    const std::vector<AnalyticsEvent> events = {make(AnalyticsEvent::SessionStart, "", 0),
                                                make(AnalyticsEvent::Progression, "Start:level_001", 0),
                                                make(AnalyticsEvent::SessionEnd, "", 95)};
    const Protocol::Device device{"linux", "linux 6.1.0", "x86_64", "unknown"};
    // The last argument is the clock offset: clientTs 1000 plus 30 gives the 1030 expected below.
    const auto body = nlohmann::json::parse(Protocol::EventsBody(events, "u-1", device, 30));
    ASSERT_EQ(body.size(), 3u);
    for (size_t i = 0; i < body.size(); ++i) {
        EXPECT_EQ(Testing::TestCollector::Invalid(body[i]), std::nullopt) << body[i].dump();
        EXPECT_EQ(body[i]["user_id"], "u-1");
        EXPECT_EQ(body[i]["session_num"], 4);
        EXPECT_EQ(body[i]["client_ts"], 1030);
        // The uuid belongs to the event and is sent as it is; one made while building the body
        // would differ here.
        EXPECT_EQ(body[i]["event_uuid"], events[i].eventUuid);
        EXPECT_EQ(body[i]["sdk_version"], Protocol::SdkVersion);
    }
    EXPECT_EQ(body[0]["category"], "user");
    // An empty event id is left out of the JSON, not sent as "".
    EXPECT_FALSE(body[0].contains("event_id"));
    EXPECT_EQ(body[1]["event_id"], "Start:level_001");
    EXPECT_EQ(body[2]["length"], 95);
    EXPECT_EQ(Protocol::EndpointUrl("https://c.example", "key", "events"), "https://c.example/v2/key/events");
}

TEST(CollectorProtocol, ThisDeviceNamesItsSystemAsTheCollectorExpects) {
    const Protocol::Device device = Protocol::ThisDevice();
    nlohmann::json init = nlohmann::json::parse(Protocol::InitBody(device));
    EXPECT_EQ(init["platform"], "linux");
    EXPECT_EQ(init["os_version"], device.osVersion);
    // rfind from position 0 can match only at the very start, so this is a prefix test: "linux
    // 6.1.0" gives 0.
    EXPECT_EQ(device.osVersion.rfind("linux ", 0), 0u) << device.osVersion;
    EXPECT_FALSE(device.device.empty());
}

TEST(CollectorProtocol, InitAnswersAreReadOnlyWhenTheyHaveBothFields) {
    // nullopt means the whole answer is refused, which is not the same as an answer saying false.
    // Values of the wrong type, such as "yes" or 1.5, are refused and not converted, while an
    // extra field like "flags" does no harm.
    const struct {
        const char* body;
        std::optional<bool> enabled;
    } cases[] = {
        {R"({"enabled": true, "server_ts": 1700000000, "flags": []})", true},
        {R"({"enabled": false, "server_ts": 1700000000})", false},
        {R"({"enabled": true})", std::nullopt},
        {R"({"enabled": "yes", "server_ts": 1})", std::nullopt},
        {R"({"enabled": true, "server_ts": 1.5})", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto answer = Protocol::ReadInitAnswer(c.body);
        // Stops the test on a mismatch, so that inside the if below c.enabled surely holds a
        // value.
        ASSERT_EQ(answer.has_value(), c.enabled.has_value()) << c.body;
        if (answer) {
            EXPECT_EQ(answer->enabled, *c.enabled);
            EXPECT_EQ(answer->serverTs, 1700000000);
        }
    }
}

TEST(CollectorClient, RequestsAreSignedWithTheSecretKeyAndTheTestCollectorRefusesAnyOtherSignature) {
    Testing::TestCollector collector("game", "right-secret");
    const std::string init = Protocol::InitBody(Protocol::ThisDevice());
    Quillfen::SDK::Services::CollectorClient right({"game", "right-secret", collector.BaseUrl()}, {});
    const auto accepted = right.Post("init", init);
    EXPECT_EQ(accepted.status, 200) << accepted.error;
    EXPECT_TRUE(Protocol::ReadInitAnswer(accepted.body));
    EXPECT_EQ(collector.Problems(), std::vector<std::string>{});

    // Only the secret differs from the first client, so the 401 comes from the signature. The list
    // of problems was empty until now, which lets the last check expect exactly one entry.
    Quillfen::SDK::Services::CollectorClient wrong({"game", "wrong-secret", collector.BaseUrl()}, {});
    EXPECT_EQ(wrong.Post("init", init).status, 401);
    EXPECT_EQ(collector.Problems(), std::vector<std::string>{"a request with a wrong signature"});
}

TEST(AnalyticsEvent, UuidsAreRandomVersion4Texts) {
    const std::string a = Quillfen::SDK::Services::NewUuid();
    const std::string b = Quillfen::SDK::Services::NewUuid();
    EXPECT_NE(a, b);
    // The third group starts with the version digit 4, and the fourth with 8, 9, a or b, the
    // digits whose top two bits are the variant 10.
    EXPECT_TRUE(std::regex_match(
        a, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << a;
}

}  // namespace
