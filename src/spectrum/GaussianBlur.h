#pragma once

class QImage;

// Blurs a premultiplied ARGB image in place with a Gaussian of standard
// deviation `sigma` pixels, as two one-dimensional passes. Pixels beyond the
// edges count as transparent, so give the image a margin of about 3 × sigma
// around what it shows. Other formats are converted first; a sigma that is
// not a positive finite number leaves the image as it is.
void gaussianBlur(QImage &image, double sigma);
