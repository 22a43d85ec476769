/*
 * Keeps a Collection's items in a vector and maps the script's 1-based positions onto it. Item and
 * Remove share one position check and differ only in the error number they raise, and Table
 * exposes the four members to calls by name.
 */
#include "com/collection.h"

#include <cmath>

namespace com {

// Dereferences the index and converts it with CLng. With Count 3, index 3 gives slot 2, while 0 or
// 4 raise errorNumber; a string also raises it because there are no keys.
size_t Collection::position(const Variant& index, int32_t errorNumber) const {
    const Variant& v = index.deref();
    if (v.isMissing()) Raise(err::ArgNotOptional);
    if (v.type() == VarType::String) Raise(errorNumber);  // no keys in this system
    int32_t i = vb::CLng(v);
    if (i < 1 || static_cast<size_t>(i) > items_.size()) Raise(errorNumber);
    return static_cast<size_t>(i - 1);
}

void Collection::Add(const Variant& item) { items_.push_back(item.deref()); }

Variant Collection::Item(const Variant& index) { return items_[position(index, err::SubscriptOutOfRange)]; }

void Collection::Remove(const Variant& index) {
    items_.erase(items_.begin() + static_cast<long>(position(index, err::InvalidCall)));
}

const DispatchTable* Collection::Table() const {
    // The table is built once, on the first call, and is shared by every Collection.
    static const DispatchTable t = DispatchBuilder<Collection>()
                                       .method("Add", &Collection::Add)
                                       .method("Item", &Collection::Item)
                                       .method("Remove", &Collection::Remove)
                                       .method("Count", &Collection::Count)
                                       .build();
    return &t;
}

}  // namespace com
