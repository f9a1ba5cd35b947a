// Inside the skybox (scene/skybox.cpp).
#pragma once

struct FaceVolume;
// The box around the eye, at the far plane: behind whatever the view drew before it since its
// depth clear, and writing no depth, so that whatever is drawn after it lies in front too. As
// seen by `seenBy`: in a face view of the update pass, without the faces of the box that it
// shows the face view cannot see; all six when it is null, as in the main view.
void drawSkybox(const FaceVolume* seenBy);
