// The audio system and its components: voices that end with their clip, loops, channels, random pitch,
// distance levels, the music cross-fade and routines waiting for a clip.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/services/Random.h"

namespace {

using Engine::AudioChannel;
using Engine::AudioSource;
using Engine::GameObject;

class AudioSystemTest : public Testing::AudioTest {
protected:
    // Each call makes an object of its own, so sources in one test never share settings or a
    // position. The position is set before the source is returned, so the first voice already
    // starts from there.
    AudioSource& Source(Engine::Vector3 at = {0, 0, 0}) {
        auto& source = GameObject::Create("source").AddComponent<AudioSource>();
        source.transform().SetPosition(at);
        return source;
    }
};

TEST_F(AudioSystemTest, AOneShotPlaysUntilItsClipHasPlayedAtItsPitch) {
    auto& chop = Clip("Chop", 0.5);
    auto& source = Source();
    source.volume = 0.8f;
    // The gain of a voice is the source's volume times the scale given here: 0.8 * 0.5 = 0.4.
    const Engine::VoiceId normal = source.PlayOneShot(chop, 0.5f);
    // The third argument is the pitch, which also shortens the voice: 0.5 s of clip at pitch 2
    // lasts 0.25 s, so it is over by the check at 0.3 s, while the normal voice ends between that
    // check and the one at 0.55 s.
    const Engine::VoiceId fast = source.PlayOneShot(chop, 1, 2);

    ASSERT_EQ(capture->Started("Chop").size(), 2u);
    EXPECT_FLOAT_EQ(capture->Started("Chop")[0]->gain, 0.4f);
    EXPECT_FLOAT_EQ(capture->Started("Chop")[1]->start.pitch, 2);
    Pass(0.3);
    EXPECT_TRUE(audio().IsPlaying(normal));
    EXPECT_FALSE(audio().IsPlaying(fast)) << "twice the speed, half the time";
    EXPECT_TRUE(capture->Started("Chop")[1]->stopped);
    Pass(0.25);
    EXPECT_FALSE(audio().IsPlaying(normal));
    EXPECT_EQ(audio().playingCount(), 0u);
}

TEST_F(AudioSystemTest, ALoopPlaysUntilStoppedAndPlayReplacesTheSourcesVoice) {
    auto& hum = Clip("Hum", 0.2);
    auto& source = Source();
    source.clip = &hum;
    source.loop = true;
    source.Play();
    // One second is five lengths of the 0.2 s clip, so a voice that did not loop would have ended
    // long before.
    Pass(1);
    EXPECT_TRUE(source.isPlaying());

    // Play owns a single voice per source and stops the earlier one, unlike PlayOneShot, whose
    // voices overlap on the same source.
    source.Play();
    ASSERT_EQ(capture->Started("Hum").size(), 2u);
    EXPECT_TRUE(capture->Started("Hum")[0]->stopped) << "the earlier voice of Play";
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(capture->Started("Hum")[1]->stopped);
}

TEST_F(AudioSystemTest, ChannelVolumeAndMuteLevelThePlayingVoicesOfThatChannelOnly) {
    auto& effect = Source();
    effect.clip = &Clip("Effect", 5);
    effect.Play();
    // A fade of 0 puts the music at full gain at once, which the later comparison with 1 relies
    // on.
    audio().PlayMusic(Clip("Tune", 5), 0);
    const auto* effectVoice = capture->Last("Effect");
    const auto* musicVoice = capture->Last("Tune");

    // No frame runs between these calls and the checks: a change of volume or mute must reach the
    // voices already playing within the call itself. The two pointers are read again after each
    // change, so they show the present gain and not the one at the start.
    audio().SetVolume(AudioChannel::Effects, 0.25f);
    EXPECT_FLOAT_EQ(effectVoice->gain, 0.25f);
    EXPECT_FLOAT_EQ(musicVoice->gain, 1);
    audio().SetMuted(AudioChannel::Music, true);
    EXPECT_FLOAT_EQ(musicVoice->gain, 0);
    EXPECT_TRUE(audio().IsPlaying(musicVoice->id)) << "a muted track goes on silently";
    audio().SetMuted(AudioChannel::Music, false);
    EXPECT_FLOAT_EQ(musicVoice->gain, 1);
    audio().SetVolume(AudioChannel::Effects, 7);
    EXPECT_FLOAT_EQ(audio().Volume(AudioChannel::Effects), 1) << "clamped";
}

TEST_F(AudioSystemTest, ARandomPitchRangeSpreadsEachStartWithoutDrawingFromTheGameplayGenerator) {
    auto& source = Source();
    source.pitch = 1.5f;
    source.pitchRandomRange = 0.1f;
    auto& blip = Clip("Blip", 0.1);
    // The state is taken before the first start and compared after the last, so a single draw from
    // the gameplay generator would show. That keeps seeded gameplay the same whether or not sounds
    // play.
    const Engine::RandomState before = Engine::Random::State();
    std::set<float> pitches;
    for (int i = 0; i < 40; ++i) source.PlayOneShot(blip);
    for (const auto* voice : capture->Started("Blip")) {
        // The range is a fraction of the source's pitch, not an absolute offset: 1.5 with a range
        // of 0.1 gives 1.35 to 1.65.
        EXPECT_GE(voice->start.pitch, 1.5f * 0.9f);
        EXPECT_LE(voice->start.pitch, 1.5f * 1.1f);
        pitches.insert(voice->start.pitch);
    }
    // Asking for more than 30 different values out of 40 leaves room for chance repeats but fails
    // if the pitch is drawn once and reused.
    EXPECT_GT(pitches.size(), 30u);
    EXPECT_EQ(Engine::Random::State(), before);
}

TEST_F(AudioSystemTest, ASpatialVoiceIsAsLoudAsItsDistanceToTheListenerAllows) {
    auto& ear = GameObject::Create("camera").AddComponent<Engine::AudioListener>();
    struct Case {
        float distance, blend, expected;
    };
    // The rolloff used below is blend, near distance 2 and far distance 12. At 7 the level is (12
    // - 7) / (12 - 2) = 0.5; with blend 0.5 only half of that loss counts, so 1 - 0.5 * 0.5 =
    // 0.75. Nearer than 2 nothing is lost, beyond 12 nothing is left, and blend 0 ignores
    // distance.
    const Case cases[] = {{1, 1, 1}, {7, 1, 0.5f}, {20, 1, 0}, {7, 0.5f, 0.75f}, {20, 0, 1}};
    auto& tone = Clip("Tone", 10);
    for (const Case& c : cases) {
        auto& source = Source({c.distance, 0, 0});
        source.rolloff = {c.blend, 2, 12};
        // Voices of earlier cases are still playing, as the clip lasts 10 s, so the check has to
        // look at the latest one.
        source.PlayOneShot(tone);
        EXPECT_NEAR(capture->Last("Tone")->gain, c.expected, 1e-5) << c.distance << " at blend " << c.blend;
    }

    auto& moving = Source({1, 0, 0});
    moving.rolloff = {1, 2, 12};
    moving.PlayOneShot(tone);
    moving.transform().SetPosition({7, 0, 0});
    // One frame gives the system the chance to take up the new position, moving the gain from 1 to
    // 0.5.
    Pass(1.0 / 60);
    EXPECT_NEAR(capture->Last("Tone")->gain, 0.5f, 1e-5) << "the level follows the emitter";

    // The emitter stays at distance 7, so the rise from 0.5 to 1 can only come from the listener
    // being off.
    ear.SetEnabled(false);
    Pass(1.0 / 60);
    EXPECT_FLOAT_EQ(capture->Last("Tone")->gain, 1) << "without a listener nothing is attenuated";
}

TEST_F(AudioSystemTest, MusicCrossFadesFromTheTrackPlayingToTheNext) {
    auto& menu = Clip("Menu", 3);
    auto& race = Clip("Race", 3);
    audio().PlayMusic(menu, 1);
    // With a fade the new track starts silent, even when there is no earlier track to fade from.
    EXPECT_FLOAT_EQ(capture->Last("Menu")->gain, 0);
    EXPECT_TRUE(capture->Last("Menu")->start.loop);
    Pass(0.5);
    // The fade moves in frame steps of about 0.017 for a fade of 1 s, so the tolerance of 0.02
    // allows for one frame more or less.
    EXPECT_NEAR(capture->Last("Menu")->gain, 0.5f, 0.02f);
    Pass(0.5);
    EXPECT_FLOAT_EQ(capture->Last("Menu")->gain, 1);

    audio().PlayMusic(race, 1);
    EXPECT_EQ(audio().music(), &race);
    Pass(0.5);
    EXPECT_NEAR(capture->Last("Menu")->gain, 0.5f, 0.02f);
    EXPECT_NEAR(capture->Last("Race")->gain, 0.5f, 0.02f);
    // Together with the 0.5 s before, this runs 0.05 s past the fade, so the old voice has reached
    // zero and been stopped whatever the rounding of frames.
    Pass(0.55);
    EXPECT_TRUE(capture->Last("Menu")->stopped);
    EXPECT_FLOAT_EQ(capture->Last("Race")->gain, 1);

    audio().PlayMusic(race, 1);
    EXPECT_EQ(capture->Started("Race").size(), 1u) << "the track playing is left as it is";
    // Ten seconds is more than three lengths of the 3 s clip.
    Pass(10);
    EXPECT_FALSE(capture->Last("Race")->stopped) << "music loops";
    audio().StopMusic(0);
    EXPECT_TRUE(capture->Last("Race")->stopped);
    EXPECT_EQ(audio().music(), nullptr);
}

struct Waiter : Engine::Behaviour {
    // The negative value means the wait has not ended, as real time is not negative.
    double endedAt = -1;
    Engine::Routine PlayAndWait(AudioSource& source) {
        source.Play();
        co_await Engine::WaitForEnd(source);
        endedAt = Engine::Time::realtimeAsDouble();
    }
};

TEST_F(AudioSystemTest, ARoutineWaitsForTheClipOfASourceToEnd) {
    auto& source = Source();
    source.clip = &Clip("Fanfare", 0.5);
    auto& waiter = source.gameObject().AddComponent<Waiter>();
    // The start time is read after this frame, so the frame's own length does not count towards
    // the wait.
    runtime.RunFrame();
    const double started = Engine::Time::realtimeAsDouble();
    waiter.StartRoutine(waiter.PlayAndWait(source));
    Pass(0.4);
    EXPECT_LT(waiter.endedAt, 0);
    Pass(0.2);
    // A routine resumes on a frame, so the end may be seen up to one frame of 1/60 s late; the
    // tiny extra term absorbs rounding.
    EXPECT_NEAR(waiter.endedAt - started, 0.5, 1.0 / 60 + 1e-9);
}

}  // namespace
