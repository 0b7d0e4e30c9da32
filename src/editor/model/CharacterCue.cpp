/*
 * Joins a cue's order, name and count into one string.
 */
#include "editor/model/CharacterCue.h"

namespace tw {

QString CharacterCue::description() const
{
    return QString::number(order) + u'>' + name + u'>' + QString::number(lineCount);
}

} // namespace tw
