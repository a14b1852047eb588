#pragma once

#include <QImage>

// The glass picture the artwork draws over the beam: a faceted translucent
// prism, aspect 670 × 446, drawn by our own code once per process.
const QImage &vitrelGlassImage();
