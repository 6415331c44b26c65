// Contents blobs of compressed help files, read into an item tree.
//
// Input: the bytes of one blob (32-bit depth, reference and title per entry). Invariants:
// every item is the child at its own row of its parent, the tree holds no more items than
// the blob holds entries (each entry costs at least 12 bytes), and every item has a title.

#include "fuzz_common.h"

#include "help/zhelpcontentmodel.h"
#include "help/zhelpcontentmodel_p.h"

namespace {

int check(const ZHelpContentItem *item)
{
    int count = 0;
    for (int row = 0; row < item->childCount(); ++row) {
        const ZHelpContentItem *child = item->child(row);
        FUZZ_CHECK(child != nullptr);
        FUZZ_CHECK(child->parent() == item);
        FUZZ_CHECK(child->row() == row);
        FUZZ_CHECK(!child->title().isEmpty());
        count += 1 + check(child);
    }
    FUZZ_CHECK(item->child(item->childCount()) == nullptr);
    FUZZ_CHECK(item->child(-1) == nullptr);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray blob(reinterpret_cast<const char *>(data), int(size));
    ZHelpContentItem *root = ZHelpContentProvider::newRoot();
    ZHelpContentProvider::appendBlob(blob, nullptr, root, nullptr);
    FUZZ_CHECK(size_t(check(root)) * 12 <= size);
    FUZZ_CHECK(!root->url().isValid());
    delete root;
    return 0;
}
