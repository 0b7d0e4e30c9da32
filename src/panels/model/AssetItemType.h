#pragma once

namespace tw {

// What an asset of a document is: an image file inside the document's "assets" folder, or a
// document included by name from elsewhere on disk.
enum class AssetItemType { image, file };

} // namespace tw
