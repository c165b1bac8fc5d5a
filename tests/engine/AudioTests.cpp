#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "Engine/Audio.h"
#include "Engine/Testing/MemoryResources.h"
#include "support/LogCapture.h"

namespace {

// A PCM WAV of 8-bit mono silence at 8000 Hz.
std::vector<std::uint8_t> Wav(std::uint32_t samples) {
    std::vector<std::uint8_t> out(44 + samples, 128);
    std::size_t at = 0;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    const auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i) {
            out[at++] = static_cast<std::uint8_t>(text[i]);
        }
    };
    tag("RIFF");
    put(36 + samples, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(8000, 4);  // samples per second
    put(8000, 4);  // bytes per second
    put(1, 2);     // block size
    put(8, 2);     // bits per sample
    tag("data");
    put(samples, 4);
    return out;
}

// The real mixer on SDL's dummy audio driver, which plays in real time to nowhere.
class MixerAudioTest : public testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Clips far longer than a test, so whatever plays is still playing when looked at.
        resources.sounds["Sounds/long"] = Wav(8000 * 30);
        resources.sounds["Sounds/other"] = Wav(8000 * 20);
        resources.sounds["Sounds/garbage"] = {'R', 'I', 'F', 'F', 0, 1, 2};
    }
    void TearDown() override { SDL_Quit(); }

    Engine::MemoryResources resources;
};

TEST_F(MixerAudioTest, ANewClipReplacesThePlayingOne) {
    Engine::MixerAudio audio(resources);
    ASSERT_TRUE(audio.IsOpen());

    audio.Play("Sounds/long");
    ASSERT_EQ(Mix_Playing(0), 1);
    Mix_Chunk* first = Mix_GetChunk(0);
    audio.Play("Sounds/other");
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_NE(Mix_GetChunk(0), first);
    audio.Play("Sounds/long");
    EXPECT_EQ(Mix_GetChunk(0), first);
    EXPECT_EQ(resources.loadCount, 2) << "each clip is loaded once";

    audio.Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerAudioTest, MissingOrBrokenClipsAreSilentAndReportedOnce) {
    Engine::MixerAudio audio(resources);
    ASSERT_TRUE(audio.IsOpen());
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        audio.Play("Sounds/missing");
        audio.Play("Sounds/garbage");
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(resources.loadCount, 2);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Sound not found: Sounds/missing");
    EXPECT_EQ(log.lines[1].rfind("Cannot decode the sound Sounds/garbage: ", 0), 0u);

    // A broken clip does not cut the one playing.
    audio.Play("Sounds/long");
    audio.Play("Sounds/garbage");
    EXPECT_EQ(Mix_Playing(0), 1);
}

TEST_F(MixerAudioTest, WithoutAnAudioDeviceTheGameStaysSilent) {
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    Engine::MixerAudio audio(resources);
    EXPECT_FALSE(audio.IsOpen());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("silent"), std::string::npos);
    audio.Play("Sounds/long");
    audio.Stop();
    EXPECT_EQ(resources.loadCount, 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
