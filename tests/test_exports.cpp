// The export list and the built library's interface: the list against the
// family table it must follow, the shared library's dynamic symbols against
// the functions this build implements, the entry stubs and their slots, and
// the library's imports (no maths library).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fixtures/elf_reader.h"
#include "vyrmtk4.h"

// The slot table and the implementations, reached through the static archive.
extern "C" __attribute__((visibility("hidden"))) const void* const vyrDispatchSlots[];

#define VYR_FN(ordinal, name, shape, type, src, dst, impl) \
    extern "C" __attribute__((visibility("hidden"))) void vyrImpl_##impl(void);
#include "vyr_functions.inc"
#undef VYR_FN

namespace {

constexpr int kExports = 390;

struct ExportRow {
    int ordinal;
    std::string name, shape, type, src, dst, impl;
};

bool operator==(const ExportRow& a, const ExportRow& b) {
    return a.ordinal == b.ordinal && a.name == b.name && a.shape == b.shape && a.type == b.type &&
           a.src == b.src && a.dst == b.dst && a.impl == b.impl;
}

std::ostream& operator<<(std::ostream& os, const ExportRow& r) {
    return os << r.ordinal << " " << r.name << " " << r.shape << " " << r.type << " " << r.src
              << " " << r.dst << " " << r.impl;
}

std::vector<ExportRow> readExportList() {
    std::vector<ExportRow> rows;
    std::ifstream in(VYR_EXPORTS_DEF);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        ExportRow r;
        f >> r.ordinal >> r.name >> r.shape >> r.type >> r.src >> r.dst >> r.impl;
        if (f.fail()) {
            ADD_FAILURE() << "unreadable export line: " << line;
            continue;
        }
        rows.push_back(r);
    }
    return rows;
}

// ------------------------------------------------------- the built functions

// A call with the given count in which the pointer argument `nullAt` (or,
// for nullAt == -1, every pointer) is null and the others point at `bufs`.
template <class A>
A argument(size_t i, unsigned char (*bufs)[64], int nullAt, int32_t len) {
    if constexpr (std::is_pointer_v<A>) {
        if (nullAt == -1 || nullAt == int(i)) return nullptr;
        return reinterpret_cast<A>(bufs[i]);
    } else if constexpr (std::is_same_v<A, int32_t>) {
        return len;  // the count, always the last argument
    } else {
        return A{};  // a scalar operand
    }
}

template <class... A, size_t... I>
VyrStatus callWith(VyrStatus (*fn)(A...), std::index_sequence<I...>, unsigned char (*bufs)[64],
                   int nullAt, int32_t len) {
    return fn(argument<A>(I, bufs, nullAt, len)...);
}

// The argument checks seen through an entry: a count below 1 is answered
// before any pointer is looked at, then the first null pointer; nothing is
// written either way.
template <class... A>
void checkRejectedCalls(VyrStatus (*fn)(A...), const char* name) {
    SCOPED_TRACE(name);
    constexpr size_t kArgs = sizeof...(A);
    unsigned char bufs[kArgs][64];
    memset(bufs, 0xA5, sizeof bufs);
    const auto seq = std::index_sequence_for<A...>{};
    for (int32_t len : {0, -1, INT32_MIN}) {
        EXPECT_EQ(callWith(fn, seq, bufs, -1, len), vyrErrBadLength) << "len " << len;
        EXPECT_EQ(callWith(fn, seq, bufs, -2, len), vyrErrBadLength) << "len " << len;
    }
    const bool isPointer[] = {std::is_pointer_v<A>...};
    for (size_t k = 0; k < kArgs; ++k)
        if (isPointer[k]) {
            EXPECT_EQ(callWith(fn, seq, bufs, int(k), 1), vyrErrNullPointer) << "argument " << k;
        }
    EXPECT_EQ(callWith(fn, seq, bufs, -1, 1), vyrErrNullPointer);
    for (size_t k = 0; k < kArgs; ++k)
        for (int b = 0; b < 64; ++b) ASSERT_EQ(bufs[k][b], 0xA5) << "argument " << k << " written";
}

struct BuiltFunction {
    int ordinal;
    const char* name;
    const char* impl;
    const void* stub;      // the entry in this program (static archive)
    const void* function;  // vyrImpl_<impl> in this program
    void (*checkCalls)(void* entry);
};

#define VYR_FN(ordinal, name, shape, type, src, dst, impl)                          \
    {ordinal, #name, #impl, reinterpret_cast<const void*>(&name),                   \
     reinterpret_cast<const void*>(&vyrImpl_##impl),                                \
     [](void* entry) { checkRejectedCalls(reinterpret_cast<decltype(&name)>(entry), #name); }},
const BuiltFunction kBuiltTable[] = {
#include "vyr_functions.inc"
    {0, nullptr, nullptr, nullptr, nullptr, nullptr}};
#undef VYR_FN

std::vector<BuiltFunction> builtFunctions() {
    return std::vector<BuiltFunction>(std::begin(kBuiltTable), std::end(kBuiltTable) - 1);
}

// An entry stub is one instruction, `jmp *slot(%rip)` (FF 25 disp32); the
// address of the slot it jumps through, or 0 for anything else.
uintptr_t stubSlot(const void* stub) {
    const unsigned char* code = static_cast<const unsigned char*>(stub);
    if (code[0] != 0xFF || code[1] != 0x25) return 0;
    int32_t disp;
    memcpy(&disp, code + 2, 4);
    return reinterpret_cast<uintptr_t>(code) + 6 + intptr_t(disp);
}

// ------------------------------------------------------- the export list

TEST(ExportList, EveryNameOnceInByteOrder) {
    const std::vector<ExportRow> rows = readExportList();
    ASSERT_EQ(rows.size(), size_t(kExports));
    for (int i = 0; i < kExports; ++i) {
        EXPECT_EQ(rows[i].ordinal, i + 1) << rows[i];
        if (i > 0) {
            EXPECT_LT(strcmp(rows[i - 1].name.c_str(), rows[i].name.c_str()), 0) << rows[i];
        }
    }
    EXPECT_EQ(rows.front().name, "vyrsAbs_32f_A24");
    EXPECT_EQ(rows.back().name, "vyrsTrunc_64f");
    std::map<std::string, int> ordinal;
    for (const ExportRow& r : rows) ordinal[r.name] = r.ordinal;
    // A plain byte comparison: '2' < '_' and 'I' < 'b', and "SinCos" < "Sin_".
    EXPECT_LT(ordinal.at("vyrsAtan2_32f_A11"), ordinal.at("vyrsAtan_32f_A11"));
    EXPECT_LT(ordinal.at("vyrsCIS_32fc_A11"), ordinal.at("vyrsCbrt_32f_A11"));
    EXPECT_LT(ordinal.at("vyrsSinCos_32f_A11"), ordinal.at("vyrsSin_32f_A11"));
}

// The families, the type codes and suffixes each one exports, and the shape.
enum class Types { kAll, kReal, kComplex, kAbsMul, kFullOnly, kConj, kSqr, kRounding };
enum class Mixed { kNone, kDstRealIfComplex, kSrcReal };

struct FamilyRow {
    std::vector<const char*> families;
    Types types;
    const char* shape;
    Mixed mixed;
    int names;
};

const std::vector<FamilyRow>& familyTable() {
    static const std::vector<FamilyRow> table = {
        {{"Acos", "Acosh", "Asin", "Asinh", "Atan", "Atanh", "Cos", "Cosh", "Exp", "Ln", "Log10",
          "Sin", "Sinh", "Sqrt", "Tan", "Tanh"},
         Types::kAll, "unary", Mixed::kNone, 192},
        {{"Div"}, Types::kAll, "binary", Mixed::kNone, 12},
        {{"Pow"}, Types::kAll, "binary", Mixed::kNone, 12},
        {{"Powx"}, Types::kAll, "scalar", Mixed::kNone, 12},
        {{"Cbrt", "CdfNorm", "CdfNormInv", "Erf", "ErfInv", "Erfc", "ErfcInv", "Expm1", "Inv",
          "InvCbrt", "InvSqrt", "Log1p", "Pow2o3", "Pow3o2"},
         Types::kReal, "unary", Mixed::kNone, 84},
        {{"Atan2"}, Types::kReal, "binary", Mixed::kNone, 6},
        {{"Hypot"}, Types::kReal, "binary", Mixed::kNone, 6},
        {{"SinCos"}, Types::kReal, "twoout", Mixed::kNone, 6},
        {{"Arg"}, Types::kComplex, "mixed", Mixed::kDstRealIfComplex, 6},
        {{"CIS"}, Types::kComplex, "mixed", Mixed::kSrcReal, 6},
        {{"MulByConj"}, Types::kComplex, "binary", Mixed::kNone, 6},
        {{"Abs"}, Types::kAbsMul, "unary", Mixed::kDstRealIfComplex, 8},
        {{"Mul"}, Types::kAbsMul, "binary", Mixed::kNone, 8},
        {{"Add", "Sub"}, Types::kFullOnly, "binary", Mixed::kNone, 8},
        {{"Conj"}, Types::kConj, "unary", Mixed::kNone, 2},
        {{"Sqr"}, Types::kSqr, "unary", Mixed::kNone, 2},
        {{"Ceil", "Floor", "NearbyInt", "Rint", "Round", "Trunc"}, Types::kRounding, "unary",
         Mixed::kNone, 12},
        {{"Modf"}, Types::kRounding, "twoout", Mixed::kNone, 2},
    };
    return table;
}

// (type code, suffix) pairs; an empty suffix means a name ending in the type.
std::vector<std::pair<std::string, std::string>> typeSuffixes(Types t) {
    const std::vector<std::pair<std::string, std::string>> s32 = {{"32f", "A11"}, {"32f", "A21"}, {"32f", "A24"}};
    const std::vector<std::pair<std::string, std::string>> c32 = {{"32fc", "A11"}, {"32fc", "A21"}, {"32fc", "A24"}};
    const std::vector<std::pair<std::string, std::string>> s64 = {{"64f", "A26"}, {"64f", "A50"}, {"64f", "A53"}};
    const std::vector<std::pair<std::string, std::string>> c64 = {{"64fc", "A26"}, {"64fc", "A50"}, {"64fc", "A53"}};
    std::vector<std::pair<std::string, std::string>> out;
    auto add = [&](const std::vector<std::pair<std::string, std::string>>& v) { out.insert(out.end(), v.begin(), v.end()); };
    switch (t) {
        case Types::kAll: add(s32); add(c32); add(s64); add(c64); break;
        case Types::kReal: add(s32); add(s64); break;
        case Types::kComplex: add(c32); add(c64); break;
        case Types::kAbsMul: out = {{"32f", "A24"}, {"64f", "A53"}}; add(c32); add(c64); break;
        case Types::kFullOnly: out = {{"32f", "A24"}, {"32fc", "A24"}, {"64f", "A53"}, {"64fc", "A53"}}; break;
        case Types::kConj: out = {{"32fc", "A24"}, {"64fc", "A53"}}; break;
        case Types::kSqr: out = {{"32f", "A24"}, {"64f", "A53"}}; break;
        case Types::kRounding: out = {{"32f", ""}, {"64f", ""}}; break;
    }
    return out;
}

std::string realOf(const std::string& type) { return type.substr(0, 3); }
bool isComplex(const std::string& type) { return type.size() == 4; }

TEST(ExportList, FollowsTheFamilyTable) {
    std::map<std::string, ExportRow> expected;  // ordinal and impl left out
    std::set<std::string> families;
    for (const FamilyRow& row : familyTable()) {
        int names = 0;
        for (const char* family : row.families) {
            EXPECT_TRUE(families.insert(family).second) << family << " listed twice";
            for (const auto& [type, suffix] : typeSuffixes(row.types)) {
                ExportRow r{0, std::string("vyrs") + family + "_" + type + (suffix.empty() ? "" : "_" + suffix),
                            row.shape, type, type, type, ""};
                if (row.mixed == Mixed::kDstRealIfComplex && isComplex(type)) {
                    r.shape = "mixed";
                    r.dst = realOf(type);
                } else if (row.mixed == Mixed::kSrcReal) {
                    r.src = realOf(type);
                }
                EXPECT_TRUE(expected.emplace(r.name, r).second) << r.name << " twice";
                ++names;
            }
        }
        EXPECT_EQ(names, row.names) << row.families.front();
    }
    EXPECT_EQ(families.size(), 52u);
    ASSERT_EQ(expected.size(), size_t(kExports));

    for (ExportRow r : readExportList()) {
        auto it = expected.find(r.name);
        if (it == expected.end()) {
            ADD_FAILURE() << "not in the family table: " << r;
            continue;
        }
        r.ordinal = 0;
        r.impl.clear();
        EXPECT_EQ(r, it->second);
        expected.erase(it);
    }
    for (const auto& [name, row] : expected) ADD_FAILURE() << "missing from the export list: " << name;
}

TEST(ExportList, SharedImplementations) {
    const std::set<std::string> sharing = {"Acos", "Acosh", "Asin", "Asinh", "Atan", "Atanh",
                                           "Cos", "Cosh", "Log10", "Pow", "Powx", "Sin",
                                           "Sinh", "Tan", "Tanh"};
    std::map<std::string, std::vector<std::string>> byImpl;
    for (const ExportRow& r : readExportList()) byImpl[r.impl].push_back(r.name);
    EXPECT_EQ(byImpl.size(), 330u);

    std::set<std::string> expectedGroups;
    for (const std::string& f : sharing)
        for (const char* t : {"32fc", "64fc"}) expectedGroups.insert(f + "_" + t);
    size_t sharedNames = 0, sharedImpls = 0;
    for (const auto& [impl, names] : byImpl) {
        if (names.size() == 1) continue;
        ++sharedImpls;
        sharedNames += names.size();
        // The group must be one family and complex type under its three suffixes.
        const std::string& first = names.front();
        const std::string stem = first.substr(4, first.rfind('_') - 4);  // e.g. "Acos_32fc"
        EXPECT_TRUE(expectedGroups.erase(stem) == 1) << impl << " shared by " << names.size() << " names";
        const std::string type = stem.substr(stem.find('_') + 1);
        std::set<std::string> want;
        for (const char* s : type == "32fc" ? std::vector<const char*>{"A11", "A21", "A24"}
                                            : std::vector<const char*>{"A26", "A50", "A53"})
            want.insert("vyrs" + stem + "_" + s);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), want) << impl;
    }
    EXPECT_EQ(sharedImpls, 30u);
    EXPECT_EQ(sharedNames, 90u);
    for (const std::string& g : expectedGroups) ADD_FAILURE() << "names of " << g << " do not share";
}

TEST(ExportList, BuiltFunctionsAreListed) {
    const std::vector<ExportRow> rows = readExportList();
    ASSERT_EQ(rows.size(), size_t(kExports));
    for (const BuiltFunction& f : builtFunctions()) {
        ASSERT_GE(f.ordinal, 1);
        ASSERT_LE(f.ordinal, kExports);
        EXPECT_EQ(rows[f.ordinal - 1].name, f.name);
        EXPECT_EQ(rows[f.ordinal - 1].impl, f.impl);
    }
}

// ------------------------------------------------------- the shared library

class SharedLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        image_ = new elfread::Image(elfread::readImage(VYR_SHARED_LIB_PATH));
        lib_ = dlopen(VYR_SHARED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    }
    static void TearDownTestSuite() {
        if (lib_ != nullptr) dlclose(lib_);
        delete image_;
        lib_ = nullptr;
        image_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(image_->error, "");
        ASSERT_NE(lib_, nullptr) << dlerror();
    }
    static elfread::Image* image_;
    static void* lib_;
};
elfread::Image* SharedLibrary::image_ = nullptr;
void* SharedLibrary::lib_ = nullptr;

TEST_F(SharedLibrary, ExportsExactlyTheBuiltFunctions) {
    std::set<std::string> want = {"vyrmtGetLibVersion"};
    for (const BuiltFunction& f : builtFunctions()) want.insert(f.name);
    std::set<std::string> got;
    for (const elfread::Symbol& s : image_->dynamicSymbols) {
        if (!s.defined() || (s.bind != STB_GLOBAL && s.bind != STB_WEAK)) continue;
        // The linker defines the version node itself as an absolute symbol.
        if (s.section == SHN_ABS && s.type == STT_OBJECT && s.name.rfind("VYRMTK4_", 0) == 0) continue;
        got.insert(s.name);
        EXPECT_EQ(s.type, unsigned(STT_FUNC)) << s.name;
        EXPECT_EQ(s.bind, unsigned(STB_GLOBAL)) << s.name;
        EXPECT_EQ(s.visibility, unsigned(STV_DEFAULT)) << s.name;
    }
    for (const std::string& n : got)
        if (!want.count(n)) ADD_FAILURE() << "exported but not a built function: " << n;
    for (const std::string& n : want)
        if (!got.count(n)) ADD_FAILURE() << "built but not exported: " << n;
}

TEST_F(SharedLibrary, EntriesJumpThroughTheirOwnSlots) {
    const uintptr_t base = elfread::loadBase(lib_);
    const elfread::Symbol* slots = image_->findStatic("vyrDispatchSlots");
    if (slots != nullptr) {
        EXPECT_EQ(slots->size, uint64_t(kExports) * sizeof(void*));
    }
    std::map<std::string, uintptr_t> implOf;
    for (const BuiltFunction& f : builtFunctions()) {
        SCOPED_TRACE(f.name);
        void* entry = dlsym(lib_, f.name);
        ASSERT_NE(entry, nullptr);
        const elfread::Symbol* sym = image_->findDynamic(f.name);
        ASSERT_NE(sym, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(entry), base + sym->value);
        const uintptr_t slot = stubSlot(entry);
        ASSERT_NE(slot, 0u) << "the entry is not one indirect jump";
        const uintptr_t target = *reinterpret_cast<const uintptr_t*>(slot);
        // Names that share an implementation share the address in their slots.
        auto [it, fresh] = implOf.emplace(f.impl, target);
        EXPECT_EQ(it->second, target);
        if (slots == nullptr) continue;  // stripped: no internal symbols to compare with
        EXPECT_EQ(slot, base + slots->value + (f.ordinal - 1) * sizeof(void*));
        const elfread::Symbol* impl = image_->findStatic(std::string("vyrImpl_") + f.impl);
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(target, base + impl->value);
    }
    // Distinct implementations stay distinct (no identical-code folding).
    std::set<uintptr_t> addresses;
    for (const auto& [impl, address] : implOf) EXPECT_TRUE(addresses.insert(address).second) << impl;
}

TEST_F(SharedLibrary, EntriesPassArgumentsAndStatusUnchanged) {
    for (const BuiltFunction& f : builtFunctions()) {
        void* entry = dlsym(lib_, f.name);
        ASSERT_NE(entry, nullptr) << f.name;
        f.checkCalls(entry);
    }
}

// The names of every function the maths library defines.
std::set<std::string> mathsLibraryFunctions() {
    std::set<std::string> names;
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (libm == nullptr) return names;
    const elfread::Image image = elfread::readImage(elfread::loadedPath(libm));
    for (const elfread::Symbol& s : image.dynamicSymbols)
        if (s.defined() && (s.type == STT_FUNC || s.type == STT_GNU_IFUNC)) names.insert(s.name);
    dlclose(libm);
    return names;
}

// A library built with the sanitizers (VYR_SANITIZE) needs their runtimes
// and imports their entry points and the functions they intercept; those
// imports are the sanitizers', not the library's.  They are told apart by
// the runtime the image needs and by the sanitizers' own name prefixes.
bool builtWithSanitizers(const elfread::Image& image) {
    for (const std::string& n : image.needed)
        if (n.rfind("libasan.so", 0) == 0 || n.rfind("libubsan.so", 0) == 0) return true;
    return false;
}
bool sanitizerImport(const elfread::Image& image, const std::string& name) {
    if (!builtWithSanitizers(image)) return false;
    for (const char* prefix : {"__asan_", "__ubsan_", "__sanitizer_", "__lsan_", "__interceptor_"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST_F(SharedLibrary, ImportsNothingFromTheMathsLibrary) {
    // With the sanitizers the runtimes' link line puts the maths library in
    // the needed list; then what counts is that no symbol comes from it.
    if (!builtWithSanitizers(*image_))
        for (const std::string& n : image_->needed) EXPECT_NE(n.rfind("libm.so", 0), 0u) << n;
    const std::set<std::string> maths = mathsLibraryFunctions();
    ASSERT_GT(maths.size(), 100u) << "could not read the maths library's symbols";
    ASSERT_TRUE(maths.count("expf") && maths.count("log"));
    for (const elfread::Symbol& s : image_->dynamicSymbols) {
        if (s.defined() || s.name.empty() || sanitizerImport(*image_, s.name)) continue;
        EXPECT_EQ(maths.count(s.name), 0u) << "imports the maths function " << s.name;
        EXPECT_NE(s.versionFile.rfind("libm.so", 0), 0u) << s.name << " from " << s.versionFile;
    }
}

// What the library may import at all: the C runtime's allocation functions
// (the memory-hook glue's defaults), the dynamic loader's, the lock of the
// glue, memory block copies the compiler may emit, and the start-up hooks
// every shared object carries.
TEST_F(SharedLibrary, ImportsOnlyRuntimeServices) {
    const std::set<std::string> allowed = {
        "malloc", "calloc", "realloc", "free",
        "dlopen", "dlsym", "dlclose", "dlerror",
        "pthread_mutex_lock", "pthread_mutex_unlock",
        "memcpy", "memmove", "memset", "memcmp",
        "__stack_chk_fail", "abort",
        "__cxa_finalize", "__cxa_atexit", "__gmon_start__",
        "_ITM_registerTMCloneTable", "_ITM_deregisterTMCloneTable",
    };
    for (const elfread::Symbol& s : image_->dynamicSymbols) {
        if (s.defined() || s.name.empty() || sanitizerImport(*image_, s.name)) continue;
        EXPECT_TRUE(allowed.count(s.name)) << "unexpected import " << s.name
                                           << (s.versionFile.empty() ? "" : " from " + s.versionFile);
    }
}

// ------------------------------------------------------- the static archive

TEST(StaticArchive, SlotsHoldTheImplementations) {
    const std::vector<ExportRow> rows = readExportList();
    ASSERT_EQ(rows.size(), size_t(kExports));
    std::map<std::string, const void*> builtImpl;
    for (const BuiltFunction& f : builtFunctions()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(stubSlot(f.stub), reinterpret_cast<uintptr_t>(&vyrDispatchSlots[f.ordinal - 1]));
        EXPECT_EQ(vyrDispatchSlots[f.ordinal - 1], f.function);
        builtImpl[f.impl] = f.function;
    }
    std::set<const void*> distinct;
    for (const auto& [impl, address] : builtImpl) EXPECT_TRUE(distinct.insert(address).second) << impl;
    // A slot whose implementation is not built holds nothing; the others hold
    // their implementation, the same for every name that shares it.
    for (const ExportRow& r : rows) {
        auto it = builtImpl.find(r.impl);
        EXPECT_EQ(vyrDispatchSlots[r.ordinal - 1], it == builtImpl.end() ? nullptr : it->second) << r;
    }
}

}  // namespace
