// The colours of the artwork. Two are fixed by the editor: the read-out text
// and the response curve; the rest are chosen to sit with them.
#pragma once

#include "Canvas.h"

namespace artwork::palette {

inline const Colour readoutText = rgb(75, 53, 44);
inline const Colour curve = rgb(251, 195, 69);

inline const Colour faceTop = rgb(236, 228, 211);
inline const Colour faceBottom = rgb(224, 214, 195);
inline const Colour print = readoutText;           // labels on the faceplate
inline const Colour printSoft = rgb(112, 90, 76);  // secondary labels, scale marks
inline const Colour plate = rgb(248, 243, 232);    // read-out windows
inline const Colour plateEdge = rgb(176, 160, 138);
inline const Colour screen = rgb(30, 25, 22);  // curve display and meter well
inline const Colour screenEdge = rgb(12, 10, 9);
inline const Colour bezelLight = rgb(250, 246, 238);
inline const Colour bezelDark = rgb(150, 134, 114);

}  // namespace artwork::palette
