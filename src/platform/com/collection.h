// Collection: an ordered list of values with positions 1..Count and no keys.
#pragma once

#include <vector>

#include "com/object.h"

namespace com {

class Collection : public Object {
public:
    static Ref<Collection> New() { return MakeRef<Collection>(); }

    std::string_view ClassName() const override { return "Collection"; }
    std::string_view DefaultMember() const override { return "Item"; }

    // Appends at the end.
    void Add(const Variant& item);
    // Item at position 1..Count; raises 9 (subscript out of range) otherwise.
    Variant Item(const Variant& index);
    // Removes the item at 1..Count (later items move up); raises 5 otherwise.
    void Remove(const Variant& index);
    int32_t Count() { return static_cast<int32_t>(items_.size()); }

    // The item at position i (1-based) as an object of interface I.
    template <class I>
    Ref<I> ItemAs(int32_t i) {
        return QueryRef<I>(Item(Variant(i)));
    }

    // Enumeration (For Each).
    std::vector<Variant>::iterator begin() { return items_.begin(); }
    std::vector<Variant>::iterator end() { return items_.end(); }

protected:
    const DispatchTable* Table() const override;

private:
    size_t position(const Variant& index, int32_t errorNumber) const;
    std::vector<Variant> items_;
};

}  // namespace com
