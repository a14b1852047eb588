#pragma once

#include <QString>

// What screen readers learn about our own widgets, in one place.
//
// Qt describes a plain QWidget by its accessible name and description. Some
// of our widgets say more: a value (a size), a hint (what activating them
// does), or that they are busy. They implement AccessibleDetails, and the
// factory that installAccessibility() registers gives each of our painted
// widget classes the interface that reads them:
//
//   SpectrumRow, BandButton   a button standing for an entry: value, hint, press
//   TrashWell                 a grouping with a hint, busy while a move runs
//   ScanProgressHeading       a line of static text, named by its heading
//   DecorativePlot            a picture only, invisible and without children
//
// Qt's AT-SPI bridge carries the name and the description but neither the
// value nor the hint, so the widgets also fold those into their description.
class AccessibleDetails
{
public:
    virtual ~AccessibleDetails() = default;

    virtual QString accessibleValue() const { return {}; }
    virtual QString accessibleHint() const { return {}; }
    virtual bool isAccessibleBusy() const { return false; }
};

// Registers the factory with QAccessible; safe to call again and from any
// thread. The application calls it before it builds the window.
void installAccessibility();
