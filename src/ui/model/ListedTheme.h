#pragma once

#include "ui/model/Theme.h"

#include <QString>

namespace tw {

// One entry of a theme list: the name the theme file gives, where the file is (a file-system
// path, or a resource path for a shipped theme), and a fresh theme made from the file.
struct ListedTheme {
    QString name;
    QString path;
    Theme theme;
};

} // namespace tw
