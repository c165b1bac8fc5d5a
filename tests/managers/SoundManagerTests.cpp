#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/RecordingAudio.h"
#include "Engine/Time.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSoundManager.h"
#include "engine/WorldFixture.h"
#include "support/LogCapture.h"

namespace {

const std::string CLICK = PexiloSoundManager::SOUND_CLICK_BUTTON;
const std::string VICTORY = PexiloSoundManager::SOUND_VICTORY;
using Plays = std::vector<std::string>;

// Audio whose device fails on every play.
class FailingAudio final : public Engine::Audio {
public:
    void Play(std::string_view) override { throw std::runtime_error("device lost"); }
    void Stop() override {}
};

// The sound player on its holder object, with the real game manager and preferences on
// in-memory data, and the log captured. The holder comes a second into the run, past the click
// guard's first interval, so that only the delayed start keeps the first requests silent.
struct SoundFixture : WorldFixture {
    LogCapture log;
    Engine::MemoryFiles files;
    std::unique_ptr<Engine::Prefs> prefs = std::make_unique<Engine::Prefs>(files);
    Engine::RecordingAudio audio;
    PexiloSoundManager* sound = nullptr;
    std::uint64_t holderId = 0;

    SoundFixture() {
        world->services.files = &files;
        world->services.prefs = prefs.get();
        world->services.audio = &audio;
        resources.texts["boards_easy"] = "EASY;1;4;xxxxx12xxx3xxxxx;;;\n";  // one, to start
        resources.sounds[CLICK] = {1, 2, 3};
        resources.sounds[VICTORY] = {4, 5, 6};
        Step(nullptr, 1.0);
    }
    ~SoundFixture() { PexiloGameManager::DestroyInstance(); }

    // Creates the holder; its player starts on the next frame.
    void AddPlayer() {
        auto holder = std::make_unique<Engine::UiObject>("PexiloPersistentRoot");
        holder->dontDestroyOnLoad = true;
        sound = holder->AddComponent<PexiloSoundManager>();
        sound->UsePrefs(PexiloGameManager::GetInstanceOrInitialize().prefsManager.get());
        holderId = holder->Id();
        world->AddRoot(std::move(holder));
    }
    // A player that has started and run its delayed start.
    PexiloSoundManager& Ready() {
        AddPlayer();
        Step();
        Step(nullptr, PexiloSoundManager::START_DELAY_SECS);
        return *sound;
    }
    void Wait(double seconds) { Step(nullptr, seconds); }
    void SetSoundEnabled(bool on) {
        PexiloGameManager::GetInstanceOrInitialize().prefsManager->SetSoundEnabled(on);
    }
};

}  // namespace

TEST(SoundManager, SilentUntilTheDelayedStartHasRun) {
    SoundFixture f;
    f.AddPlayer();
    EXPECT_EQ(PexiloSoundManager::INSTANCE, nullptr);  // set when it starts, not before
    f.Step();
    EXPECT_EQ(PexiloSoundManager::INSTANCE, f.sound);
    f.sound->PlayButtonSound();
    f.sound->PlaySoundVictory();
    f.Wait(0.05);
    EXPECT_FALSE(f.sound->HasChannel());
    EXPECT_TRUE(f.audio.plays.empty());

    f.Wait(0.06);
    EXPECT_TRUE(f.sound->HasChannel());
    f.Wait(0.3);
    f.sound->PlayButtonSound();
    EXPECT_EQ(f.audio.plays, Plays{CLICK});

    f.world->Destroy(f.world->ObjectById(f.holderId));
    f.world->DestroyDue();
    EXPECT_EQ(PexiloSoundManager::INSTANCE, nullptr);
}

TEST(SoundManager, ClicksAtMostOncePerThreeTenthsOfASecond) {
    struct Case {
        double gap;
        std::size_t clicks;
    };
    for (const Case c : {Case{0.0, 1}, Case{0.2, 1}, Case{0.29, 1}, Case{0.3, 2}, Case{1.0, 2}}) {
        SCOPED_TRACE(c.gap);
        SoundFixture f;
        PexiloSoundManager& sound = f.Ready();
        sound.PlayButtonSound();
        f.Wait(c.gap);
        sound.PlayButtonSound();
        EXPECT_EQ(f.audio.plays.size(), c.clicks);
    }
}

TEST(SoundManager, ASilentClickStillStartsAnInterval) {
    SoundFixture f;
    PexiloSoundManager& sound = f.Ready();
    f.SetSoundEnabled(false);
    sound.PlayButtonSound();
    EXPECT_FLOAT_EQ(sound.LastPlayedButtonSoundTime(), Engine::Time::realtimeSinceStartup());
    f.SetSoundEnabled(true);
    f.Wait(0.2);
    sound.PlayButtonSound();  // within the silent click's interval
    EXPECT_TRUE(f.audio.plays.empty());
    f.Wait(0.1);
    sound.PlayButtonSound();  // 0.3 s after the click that passed the guard
    EXPECT_EQ(f.audio.plays, Plays{CLICK});
}

TEST(SoundManager, VictoryHasNoGuardFollowsThePreferenceAndSharesTheChannel) {
    SoundFixture f;
    PexiloSoundManager& sound = f.Ready();
    sound.PlayButtonSound();
    sound.PlaySoundVictory();  // cuts the click
    EXPECT_EQ(f.audio.playing, VICTORY);
    const int loads = f.resources.loadCount;
    sound.PlaySoundVictory();  // the clip stays loaded
    EXPECT_EQ(f.resources.loadCount, loads);
    f.Wait(0.3);
    sound.PlayButtonSound();  // cuts the victory sound
    EXPECT_EQ(f.audio.playing, CLICK);
    f.SetSoundEnabled(false);
    sound.PlaySoundVictory();
    EXPECT_EQ(f.audio.plays, (Plays{CLICK, VICTORY, VICTORY, CLICK}));
}

TEST(SoundManager, AMissingSoundResourceIsSilentAndLeavesTheOtherSound) {
    struct Case {
        std::string missing;
        Plays plays;
    };
    for (const Case& c : {Case{CLICK, {VICTORY}}, Case{VICTORY, {CLICK}}}) {
        SCOPED_TRACE(c.missing);
        SoundFixture f;
        f.resources.sounds.erase(c.missing);
        PexiloSoundManager& sound = f.Ready();
        sound.PlayButtonSound();
        sound.PlaySoundVictory();
        EXPECT_EQ(f.audio.plays, c.plays);
        EXPECT_TRUE(f.log.Contains("Sound not found: " + c.missing));
    }
}

TEST(SoundManager, PlaybackFailuresAreLoggedAndTheGameGoesOn) {
    SoundFixture f;
    FailingAudio failing;
    f.world->services.audio = &failing;
    PexiloSoundManager& sound = f.Ready();
    EXPECT_NO_THROW(sound.PlayButtonSound());
    EXPECT_NO_THROW(sound.PlaySoundVictory());
    EXPECT_EQ(std::count(f.log.lines.begin(), f.log.lines.end(), "Sound except: device lost"), 2);
}
