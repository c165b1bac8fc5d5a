#pragma once

// The click of a pressed button, by the sound player on the persistent holder; silent while
// there is none yet.
void PlayButtonSound();
