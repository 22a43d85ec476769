/*
 * Shared helpers for three jobs: reading XML through the document object model, handling variant
 * arrays, and naming, creating and writing report files. The XML helpers come in pairs. One form
 * works on typed node references; the other calls the same members by name on objects held in
 * variants. The array helpers convert between comma-joined texts and arrays numbered from 0, and
 * InitArray grows a two-dimensional array one row at a time. GetUniqueFileName reserves an empty
 * file named by GeraNomeFicheiro, and EscreveFicheiro later fills it. The folder functions share
 * one override string, guarded by a mutex.
 */
#include "ruletables/GlobalFrameWork.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <vector>

#include "com/hooks.h"
#include "com/registry.h"
#include "com/settings.h"
#include "vb/convert.h"
#include "vb/datetime.h"
#include "vb/format.h"
#include "vb/strings.h"
#include "vb/textfile.h"

namespace fs = std::filesystem;

using com::Variant;
using com::VarType;

namespace GlobalFrameWork {

// ---------------------------------------------------------------- XML

std::string FormataXML(const Variant& value) { return vb::UCase(vb::CStr(value.deref())); }

void GetNodeListXMLFun(com::Ref<xml::DOMNodeList>& list, const com::Ref<xml::DOMNode>& doc,
                       const std::string& xpath) {
    // An unset reference raises before selectNodes is reached. Nothing is caught here, unlike
    // GetTagValueXMLFun, so parser errors also reach the caller.
    if (!doc) com::Raise(com::err::ObjectNotSet);
    list = doc->selectNodes(xpath);
}

void GetNodeListXMLFun(Variant& list, Variant& doc, const std::string& xpath) {
    // The late-bound call raises whatever the object raises, including when `doc` holds no object.
    // `list` is only assigned once the call has returned.
    list.assign(com::Get(doc, "selectNodes", {xpath}));
}

Variant GetTagValueXMLFun(const com::Ref<xml::DOMNode>& node, const std::string& tagName) {
    // Every failure, whether in the lookup or in reading Text, becomes Empty. Callers therefore
    // cannot tell a missing element from a failing one.
    try {
        if (!node) return Variant();
        com::Ref<xml::DOMNode> found = node->selectSingleNode(tagName);
        if (!found) return Variant();
        return Variant(found->Text());
    } catch (...) {
        return Variant();
    }
}

Variant GetTagValueXMLFun(Variant& node, const std::string& tagName) {
    try {
        const Variant found = com::Get(node, "selectSingleNode", {tagName});
        // A non-object result and a released object both count as no match.
        if (!found.isObject() || !found.object()) return Variant();
        return Variant(vb::CStr(com::Get(found, "Text")));
    } catch (...) {
        return Variant();
    }
}

void SetNothingSub(Variant& obj) {
    // Only a variant holding a live object is changed; Empty, Null and already released references
    // are left as they are.
    if (obj.deref().isObject() && obj.deref().object()) obj.assign(com::Nothing());
}

// ---------------------------------------------------------------- arrays

namespace {

bool IsEmptyValue(const Variant& v) { return v.deref().isEmpty(); }

// The elements of the first dimension of a one-dimensional array; raises 9
// for an array of more dimensions, as indexing it by one number does.
std::vector<Variant> FirstDimension(const com::Array& a) {
    if (a.dims() != 1) com::Raise(com::err::SubscriptOutOfRange);
    std::vector<Variant> out;
    for (int32_t i = a.LBound(1); i <= a.UBound(1); ++i) out.push_back(a.at(i));
    return out;
}

// Joins texts as the report's code lists are joined: a "" before the first
// non-empty text leaves no trace, later ones an empty place.
std::string JoinTexts(const std::vector<std::string>& parts) {
    std::string result;
    for (const std::string& p : parts) {
        // The test is on the running text, not on the position, and that is what drops leading
        // empty parts: {"", "a", "", "b"} gives "a,,b".
        if (result.empty()) result = p;
        else result += "," + p;
    }
    return result;
}

Variant SplitToArray(const std::string& text) {
    std::vector<Variant> parts;
    // Split keeps empty parts, so "a,,b" gives three elements. FromList numbers them from 0.
    for (std::string& p : vb::Split(text, ",")) parts.emplace_back(std::move(p));
    return Variant(com::Array::FromList(std::move(parts)));
}

}  // namespace

Variant InitArray(Variant& arr, const Variant& first, const Variant& second) {
    // Both counts pass through CLng. Negative bounds are refused before any array is built or
    // changed.
    const int32_t fields = vb::CLng(first.deref());
    const int32_t rows = vb::CLng(second.deref());
    if (fields < 0 || rows < 0) com::Raise(com::err::SubscriptOutOfRange);
    if (!arr.deref().isArray()) {
        // With the bounds 0..first and 0..second, first = 2 and second = 0 give three fields and
        // one row. The UBound check below later compares that first bound against `first` again.
        arr.assign(Variant(com::Array({{0, fields + 1}, {0, rows + 1}})));
        return Variant();
    }
    // The array is copied out, checked and grown, then assigned back. If the bound check or
    // RedimPreserve raises, `arr` keeps its old value.
    Variant grown = arr.deref();
    com::Array& a = grown.arrayMut();
    // Only the last bound may change while the elements are kept.
    if (a.dims() != 2 || a.LBound(1) != 0 || a.UBound(1) != fields) com::Raise(com::err::SubscriptOutOfRange);
    // `rows` becomes the new last bound. An array with rows 0..1 and second = 2 gains row 2, and
    // rows 0 and 1 keep their elements.
    a.RedimPreserve(rows);
    arr.assign(std::move(grown));
    return Variant();
}

Variant String2Array(const std::string& list) {
    // An empty list gives Empty rather than a one-element array holding "".
    if (list.empty()) return Variant();
    return SplitToArray(list);
}

Variant Array2String(const Variant& arr) {
    const Variant& v = arr.deref();
    if (!v.isArray()) return Variant(std::string());
    std::vector<std::string> parts;
    // Nothing is caught here: a two-dimensional array raises 9 through FirstDimension, and an
    // element CStr cannot convert raises too.
    for (const Variant& e : FirstDimension(v.array())) parts.push_back(vb::CStr(e.deref()));
    return Variant(JoinTexts(parts));
}

bool inArray(Variant& arr, const std::string& value) {
    try {
        const Variant& v = arr.deref();
        if (!v.isArray()) return false;
        // The comparison is exact text equality after CStr, so 1 matches "1" but not "01".
        for (const Variant& e : FirstDimension(v.array()))
            if (vb::CStr(e.deref()) == value) return true;
        return false;
    } catch (...) {
        return false;
    }
}

Variant ArrayShrink(Variant& arr) {
    try {
        const Variant& v = arr.deref();
        if (!v.isArray()) return Variant();
        std::vector<std::string> kept;
        for (const Variant& e : FirstDimension(v.array()))
            if (!IsEmptyValue(e)) kept.push_back(vb::CStr(e.deref()));
        const std::string joined = JoinTexts(kept);
        // Joining and re-splitting renumbers the elements from 0 and turns each into text; an
        // element that contains a comma comes back as two.
        arr.assign(joined.empty() ? Variant() : SplitToArray(joined));
    } catch (...) {
        // The array stays as it was.
    }
    return Variant();
}

bool isArrayEmpty(Variant& arr) {
    const Variant& v = arr.deref();
    // Only the field at the first dimension's lower bound is checked in each row; the other fields
    // may hold values.
    if (!v.isArray() || v.array().dims() != 2) return true;
    const com::Array& a = v.array();
    for (int32_t row = a.LBound(2); row <= a.UBound(2); ++row)
        if (!IsEmptyValue(a.at(a.LBound(1), row))) return false;
    return true;
}

// ---------------------------------------------------------------- files

int32_t RandomNumber() {
    // The platform's generator is seeded once from the system; drawing from
    // it again on every call keeps two names made in the same instant apart.
    const double r = std::floor(static_cast<double>(com::hooks::Random()) * 100.0);
    // The clamps keep the result within 0..99 whatever Random returns.
    if (r < 0) return 0;
    if (r > 99) return 99;
    return static_cast<int32_t>(r);
}

std::string GeraNomeFicheiro() {
    // The stamp only resolves to the second. Two calls in the same second differ only in the
    // hundredths and the random part.
    const std::string stamp = vb::Format(Variant(vb::Now()), "yyyymmddhhnnss");
    const std::string seconds = vb::FormatNumberFixed(static_cast<double>(vb::Timer()), 2);
    // Right(seconds, 2) keeps the two decimals of Timer: 45296.37 formats as "45296.37", which
    // gives "37".
    return "ErrosGuia_" + stamp + vb::Right(seconds, 2) + std::to_string(RandomNumber()) + ".txt";
}

std::string EscreveFicheiro(const std::string& path, const std::string& content) {
    if (path.empty()) return {};
    // Never through a symbolic link; the report is the user's own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    // The text is converted to Windows-1252 first; CR LF is appended on every call, even for empty
    // content.
    const std::string bytes = vb::ToCp1252(content) + "\r\n";
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. Any other failure, or a zero-byte write, stops the loop
        // and leaves whatever was already written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // The result is "" on every path, written or not, so callers cannot use it to detect failure.
    return {};
}

namespace {

// Enough for any run of clashes the clock and the random number leave.
constexpr int kMaxAttempts = 200;

enum class Outcome { Created, FolderRefuses, GaveUp };

// Tries up to kMaxAttempts fresh names in `folder` and sets `path` only on success. GaveUp means
// every attempt hit a taken name; FolderRefuses means some other error, such as a missing or
// unwritable folder, on any attempt.
Outcome CreateIn(const std::string& folder, std::string& path) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string candidate = folder + "/" + GeraNomeFicheiro();
        // O_EXCL makes the create fail with EEXIST when the name exists, so an existing file is
        // never reused or truncated. The new empty file is closed at once and left for the caller
        // to fill.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
            return Outcome::Created;
        }
        if (errno == EEXIST || errno == EINTR) continue;  // taken: the next name
        // Any error other than a taken name ends the loop at once, which lets GetUniqueFileName
        // try the data folder.
        return Outcome::FolderRefuses;
    }
    return Outcome::GaveUp;
}

}  // namespace

std::string GetUniqueFileName(const std::string& folder) {
    try {
        std::string path;
        const Outcome first = CreateIn(folder, path);
        if (first == Outcome::Created) return path;
        // A folder that only kept producing taken names is not swapped for the data folder.
        if (first == Outcome::GaveUp) return {};
        const std::string data = com::settings::DataFolder();
        // With no data folder, or the same folder again, a second CreateIn would only fail the
        // same way.
        if (data.empty() || data == folder) return {};
        std::error_code ec;
        // Creation errors are only recorded in ec; if the folder still can't take a file, CreateIn
        // reports FolderRefuses and the result is "".
        fs::create_directories(data, ec);
        return CreateIn(data, path) == Outcome::Created ? path : std::string();
    } catch (...) {
        return {};
    }
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a file counts and a link to a folder does not.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {
// Function-local statics avoid any dependence on the order in which other files' statics are
// initialised.
std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}
// The folder SetLibraryFolder set; "" when none is.
std::string FolderSet() {
    std::lock_guard<std::mutex> lock(FolderMutex());
    return FolderOverride();
}
}  // namespace

std::string LibraryFolder() {
    // A set override wins over the module path; "" means none is set.
    if (std::string set = FolderSet(); !set.empty()) return set;
    // The address of this function identifies the loaded module, and its parent folder is the
    // result.
    const std::string lib = com::server::LibraryPathOf(reinterpret_cast<const void*>(&LibraryFolder));
    return fs::path(lib).parent_path().string();
}

std::string OutputFolder() {
    if (std::string set = FolderSet(); !set.empty()) return set;
    const std::string data = com::settings::DataFolder();
    std::error_code ec;
    // Errors are only recorded in ec; the folder name is returned even if it could not be created.
    fs::create_directories(data, ec);
    return data;
}

void SetLibraryFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    // The same mutex as FolderSet, so a reader never sees a half-assigned string.
    FolderOverride() = std::move(folder);
}

}  // namespace GlobalFrameWork
