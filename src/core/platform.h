// The thin seam between the game and the machine: the back buffer that keeps its picture
// across flips on every graphics driver, the flip that shows it, and playing a sample.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

// Creates backBuffer, opaque black, for the display just opened. Called once by start-up.
void createBackBuffer();

// Makes the back buffer the drawing target. Every screen draws here instead of on the
// display's own back buffer, which some drivers discard at a flip; frames are built on the
// previous picture, so it has to survive.
void targetBackBuffer();

// Shows the back buffer's picture in the window (copy, then al_flip_display). The picture
// stays in backBuffer for the next frame to draw on; the drawing target is left as it was.
void flipDisplay();

// Plays a sample once, centred, without keeping an id; nothing without a sound device.
void playOnce(ALLEGRO_SAMPLE* sample, float gain, float speed);
