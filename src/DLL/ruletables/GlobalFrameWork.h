// Module GlobalFrameWork: the XML, array, file-name and file-writing
// procedures the library's modules share. Internal to the library; no part
// of its component interface.
#pragma once

#include <cstdint>
#include <string>

#include "com/variant.h"
#include "xml/dom.h"

namespace GlobalFrameWork {

// ---------------------------------------------------------------- XML

// The value as text with every letter in capitals. Null raises 94.
std::string FormataXML(const com::Variant& value);

// Sets `list` to the nodes that `doc` (a document or a node) selects with
// `xpath`. Nothing is trapped: no document raises 91, a bad expression the
// parser's error.
void GetNodeListXMLFun(com::Ref<xml::DOMNodeList>& list, const com::Ref<xml::DOMNode>& doc,
                       const std::string& xpath);
// The same for objects held in variants (called by member name).
void GetNodeListXMLFun(com::Variant& list, com::Variant& doc, const std::string& xpath);

// The text of the child element `tagName` of `node`: Empty when there is no
// such element or anything fails, "" for an element without content.
com::Variant GetTagValueXMLFun(const com::Ref<xml::DOMNode>& node, const std::string& tagName);
com::Variant GetTagValueXMLFun(com::Variant& node, const std::string& tagName);

// Releases an object reference; an empty reference stays as it is.
void SetNothingSub(com::Variant& obj);
template <class T>
void SetNothingSub(com::Ref<T>& obj) {
    obj.reset();
}

// ---------------------------------------------------------------- arrays

// Empty `arr`: a new two-dimensional array (0..first, 0..second) of Empty
// elements. An array: its row bound (the second) becomes `second`, elements
// kept; a different first bound raises 9. Returns Empty.
com::Variant InitArray(com::Variant& arr, const com::Variant& first, const com::Variant& second);

// "" gives Empty; otherwise the parts between commas, as texts from 0
// (empty parts kept).
com::Variant String2Array(const std::string& list);

// The elements of the first dimension joined by ","; elements that are ""
// before the first non-empty one leave no trace. Not an array: "".
com::Variant Array2String(const com::Variant& arr);

// True when an element of the first dimension equals `value` as text
// (case-sensitive); False also when `arr` is not an array.
bool inArray(com::Variant& arr, const std::string& value);

// Drops the Empty elements and renumbers the rest from 0 as texts; all Empty
// gives Empty. Anything that fails leaves `arr` unchanged. Returns Empty.
com::Variant ArrayShrink(com::Variant& arr);

// True when field 0 of every row of a two-dimensional array is Empty; True
// also for anything that is not such an array.
bool isArrayEmpty(com::Variant& arr);

// ---------------------------------------------------------------- files

// A whole number from 0 to 99.
int32_t RandomNumber();

// "ErrosGuia_" + yyyymmddhhnnss + the hundredths of the second + RandomNumber
// + ".txt" (31 or 32 characters).
std::string GeraNomeFicheiro();

// Writes `content` and CR LF to `path` in Windows-1252, replacing what the
// file held. Never raises; returns "".
std::string EscreveFicheiro(const std::string& path, const std::string& content);

// Creates a new, empty report file folder + "/" + GeraNomeFicheiro() and
// returns its path. A name that exists is never taken: the file is created
// exclusively and a clash tries the next name in the same folder. When the
// folder takes no new file (missing, not writable), the per-user data folder
// is used instead. "" when neither works.
std::string GetUniqueFileName(const std::string& folder);

// True when the path names a file whose length can be read (not a folder).
bool FileExists(const std::string& path);

// The folder of the library's own file. SetLibraryFolder puts another
// folder in its place ("" goes back to the file's folder); tests use it to
// keep their files apart.
std::string LibraryFolder();
void SetLibraryFolder(std::string folder);

// The folder the library writes its files to (the validation reports, its
// log): the user's data folder (com::settings::DataFolder, where the
// settings file lives), created when missing, whatever the library's own
// folder allows: files written beside the library would go with a rebuilt or
// reinstalled program. The folder SetLibraryFolder set, when one is set.
std::string OutputFolder();

}  // namespace GlobalFrameWork
