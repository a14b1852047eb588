#pragma once

#include <QString>

// The user's home folder: $HOME when it is an absolute path, otherwise the
// home folder the user database gives for the effective user. Empty when
// neither is an absolute path: a relative home would be resolved against
// whatever the working folder happens to be.
QString userHomeFolder();
