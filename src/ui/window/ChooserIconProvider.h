#pragma once

#include <QFileIconProvider>

// The icons and type names of the items in our file choosers. Qt names a
// folder's type in a text ("Folder") that its Chinese catalogue of Qt 6.4
// does not hold, so the chooser showed it in English; this names it in the
// window's language and leaves every other type to Qt.
class ChooserIconProvider : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override;

    // The one instance the choosers share; it lives as long as the program.
    static ChooserIconProvider *instance();
};
