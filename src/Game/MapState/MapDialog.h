#pragma once
// STAND-IN: replaced by the world map.
// The dialog of the stand-in map's right-hand location: a text pop-up with "OK" shown over the
// paused map through the screen flow; dismissing it resumes the map.

void showMapDialog();
