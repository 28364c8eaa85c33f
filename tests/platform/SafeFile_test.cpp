// Files written into folders the user picked: never through a link, never
// into another user's file, never half; and the unfinished files of a
// killed run known and removed by the id in their names.
#include "platform/SafeFile.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void grava(const std::string& caminho, const std::string& bytes) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

std::string le(const std::string& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

std::set<std::string> nomes(const fs::path& pasta) {
    std::set<std::string> todos;
    for (const auto& entrada : fs::directory_iterator(pasta)) {
        todos.insert(entrada.path().filename().string());
    }
    return todos;
}

// The id of a process that ran and is gone.
long pidEncerrado() {
    pid_t filho = ::fork();
    if (filho == 0) {
        ::_exit(0);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return long(filho);
}

// The message of the EInOutError the call raises ("" when none).
template <typename F>
std::string recusa(F&& f) {
    try {
        f();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return "";
}

}  // namespace

TEST(SafeFileTest, ANewFileIsWrittenWithTheModeAFileMadeThereWouldHave) {
    TestSupport::TempDir dir;
    std::string alvo = dir.File("schema.ini");
    SafeFile::Replace(alvo, "[a.csv]\r\n");
    EXPECT_EQ(le(alvo), "[a.csv]\r\n");
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    struct stat info {};
    ASSERT_EQ(::lstat(alvo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mascara);
    // Replaced, it keeps its mode unless one is given; nothing is left beside it.
    ASSERT_EQ(::chmod(alvo.c_str(), 0640), 0);
    SafeFile::Replace(alvo, "[b.csv]\r\n");
    ASSERT_EQ(::lstat(alvo.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    SafeFile::Replace(alvo, "[c.csv]\r\n", 0600);
    ASSERT_EQ(::lstat(alvo.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(le(alvo), "[c.csv]\r\n");
    SafeFile::Append(alvo, "[d.csv]\r\n");
    EXPECT_EQ(le(alvo), "[c.csv]\r\n[d.csv]\r\n");
    EXPECT_EQ(nomes(dir.Path()), std::set<std::string>{"schema.ini"});
}

// A link planted at the name (here towards another program's database) is
// refused by every way of writing, its target untouched, the link kept.
TEST(SafeFileTest, ALinkAtTheNameIsRefusedAndItsTargetUntouched) {
    TestSupport::TempDir dir;
    std::string outro = dir.File("OUTRO.FDB");
    grava(outro, "dados de outro programa");
    std::string link = dir.File("schema.ini");
    fs::create_symlink(outro, link);
    const std::pair<const char*, std::function<void()>> escritas[] = {
        {"Replace", [&] { SafeFile::Replace(link, "x"); }},
        {"Append", [&] { SafeFile::Append(link, "x"); }},
        {"ReadOwn", [&] {
             std::string bytes;
             SafeFile::ReadOwn(link, bytes);
         }},
    };
    for (const auto& [nome, escreve] : escritas) {
        std::string mensagem = recusa(escreve);
        EXPECT_NE(mensagem.find("\"" + link + "\""), std::string::npos) << nome << ": " << mensagem;
        EXPECT_NE(mensagem.find("link"), std::string::npos) << nome << ": " << mensagem;
        EXPECT_TRUE(fs::is_symlink(link)) << nome;
        EXPECT_EQ(le(outro), "dados de outro programa") << nome;
    }
    EXPECT_EQ(nomes(dir.Path()), (std::set<std::string>{"OUTRO.FDB", "schema.ini"}));
    // A dangling link is refused too: it would make a file elsewhere.
    std::string solto = dir.File("solto.ini");
    fs::create_symlink(dir.File("nao-existe"), solto);
    EXPECT_NE(recusa([&] { SafeFile::Replace(solto, "x"); }), "");
    EXPECT_FALSE(fs::exists(dir.File("nao-existe")));
}

TEST(SafeFileTest, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    TestSupport::TempDir dir;
    std::string alvo = dir.File("schema.ini");
    grava(alvo, "de outro usuário");
    ASSERT_EQ(::chown(alvo.c_str(), 65534, 65534), 0);
    for (auto escreve : {+[](const std::string& c) { SafeFile::Replace(c, "x"); },
                         +[](const std::string& c) { SafeFile::Append(c, "x"); }}) {
        std::string mensagem = recusa([&] { escreve(alvo); });
        EXPECT_NE(mensagem.find("\"" + alvo + "\""), std::string::npos) << mensagem;
        EXPECT_NE(mensagem.find("outro usuário"), std::string::npos) << mensagem;
    }
    struct stat info {};
    ASSERT_EQ(::lstat(alvo.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(le(alvo), "de outro usuário");
    EXPECT_EQ(nomes(dir.Path()), std::set<std::string>{"schema.ini"});
}

// The logs (the program's, the import's, the PIX log) are appended to in
// place, but only to a plain file of the user's: a link planted at the
// name, a pipe and another user's file are not written, and what they
// reach stays as it was.
TEST(SafeFileTest, ALogIsAppendedOnlyToAPlainFileOfTheUsersOwn) {
    TestSupport::TempDir dir;
    std::string outro = dir.File("OUTRO.FDB");
    grava(outro, "dados de outro programa");
    struct TCaso {
        const char* Nome;
        std::function<void(const std::string&)> Planta;
        bool Raiz;  // needs root to give the file away
    };
    const TCaso casos[] = {
        {"a link to another file", [&](const std::string& log) { fs::create_symlink(outro, log); }, false},
        {"a dangling link", [&](const std::string& log) { fs::create_symlink(dir.File("nao-existe.log"), log); },
         false},
        {"another user's file",
         [](const std::string& log) {
             grava(log, "de outro usuário\n");
             ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
         },
         true},
    };
    int n = 0;
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        if (caso.Raiz && ::geteuid() != 0) {
            continue;  // giving a file to another user needs root
        }
        std::string log = dir.File("veredor" + std::to_string(++n) + ".log");
        caso.Planta(log);
        struct stat antes {};
        ASSERT_EQ(::lstat(log.c_str(), &antes), 0);
        EXPECT_FALSE(SafeFile::AppendToLog(log, "linha\n"));
        struct stat depois {};
        ASSERT_EQ(::lstat(log.c_str(), &depois), 0);
        EXPECT_EQ(depois.st_mode, antes.st_mode);
        EXPECT_EQ(depois.st_uid, antes.st_uid);
        EXPECT_EQ(depois.st_size, antes.st_size);
        EXPECT_EQ(le(outro), "dados de outro programa");
        EXPECT_FALSE(fs::exists(dir.File("nao-existe.log")));
    }
    // A new log is its user's only, whatever the umask lets; an existing one
    // of the user's grows in place.
    mode_t mascara = ::umask(0);
    std::string novo = dir.File("veredor_importacao.log");
    bool escrito = SafeFile::AppendToLog(novo, "primeira\n");
    ::umask(mascara);
    EXPECT_TRUE(escrito);
    struct stat info {};
    ASSERT_EQ(::lstat(novo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(SafeFile::AppendToLog(novo, "segunda\n"));
    EXPECT_EQ(le(novo), "primeira\nsegunda\n");
}

TEST(SafeFileTest, AFolderIsMadePrivateOrTakenOnlyWhenItIsTheUsersOwn) {
    TestSupport::TempDir dir;
    std::string nova = dir.File("_vorn_vdr");
    SafeFile::ForceOwnFolder(nova + "/");
    struct stat info {};
    ASSERT_EQ(::lstat(nova.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Found again as it stands (its mode left as it is).
    ASSERT_EQ(::chmod(nova.c_str(), 0750), 0);
    SafeFile::ForceOwnFolder(nova);
    ASSERT_EQ(::lstat(nova.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    // A link to another folder is not taken, nor is a file.
    fs::create_directory(dir.File("alheia"));
    fs::create_directory_symlink(dir.File("alheia"), dir.File("link"));
    EXPECT_NE(recusa([&] { SafeFile::ForceOwnFolder(dir.File("link")); }).find("link"), std::string::npos);
    grava(dir.File("arquivo"), "x");
    EXPECT_NE(recusa([&] { SafeFile::ForceOwnFolder(dir.File("arquivo")); }), "");
}

TEST(SafeFileTest, ScratchNamesCarryTheWritersProcessId) {
    const std::pair<const char*, long> casos[] = {
        {".schema.ini.veredor-1234-aB3xYz", 1234},
        {".VornVeredor.ini.veredor-7-000000", 7},
        {".a.veredor-99-abc", 0},            // six letters after the id
        {".a.veredor-99-abcdefg", 0},
        {".a.veredor--abcdef", 0},           // no id
        {".a.veredor-9x-abcdef", 0},
        {"schema.ini.veredor-12-abcdef", 0},  // not hidden
        {"..veredor-12-abcdef", 0},          // no name before the mark
        {".a.veredor-12-abc/ef", 0},
        {"staging-12-abcdef.sqlite", 0},
    };
    for (const auto& [nome, pid] : casos) {
        EXPECT_EQ(SafeFile::ScratchOwner(nome), pid) << nome;
    }
}

TEST(SafeFileTest, StaleFilesOfProcessesGoneAreRemovedAndNothingElse) {
    TestSupport::TempDir dir;
    long morto = pidEncerrado();
    std::string vivo = std::to_string(::getpid());
    std::string deMorto = ".VornVeredor.ini.veredor-" + std::to_string(morto) + "-AAAAAA";
    std::string deVivo = ".VornVeredor.ini.veredor-" + vivo + "-BBBBBB";
    grava(dir.File(deMorto), "meio escrito");
    grava(dir.File(deVivo), "sendo escrito");
    grava(dir.File("VornVeredor.ini"), "[Conexao]\r\n");
    grava(dir.File("notas.txt"), "do usuário");
    // A link named as ours is never followed, nor removed as a file.
    grava(dir.File("alvo"), "intocado");
    std::string link = ".x.veredor-" + std::to_string(morto) + "-CCCCCC";
    fs::create_symlink(dir.File("alvo"), dir.File(link));
    EXPECT_EQ(SafeFile::RemoveStale(dir.Path().string()), 1);
    EXPECT_EQ(nomes(dir.Path()), (std::set<std::string>{deVivo, "VornVeredor.ini", "notas.txt", "alvo", link}));
    EXPECT_EQ(le(dir.File("alvo")), "intocado");
    EXPECT_TRUE(SafeFile::ProcessRuns(::getpid()));
    EXPECT_FALSE(SafeFile::ProcessRuns(morto));
    EXPECT_EQ(SafeFile::RemoveStale(dir.File("nao-existe")), 0);
}
