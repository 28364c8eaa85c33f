#include "platform/SafeFile.h"

#include "platform/Exception.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace SafeFile {

namespace {

constexpr std::string_view kMarca = ".veredor-";
constexpr size_t kLetrasAleatorias = 6;

[[noreturn]] void falha(const std::string& oque, const std::string& caminho, int codigo) {
    throw EInOutError("Não foi possível " + oque + " \"" + caminho + "\": " + std::strerror(codigo), codigo);
}

// What stands at the name must be a plain file of this user, or nothing.
// True when there is one (its status in info).
bool confereAlvo(const std::string& caminho, struct stat& info) {
    if (::lstat(caminho.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        falha("ler", caminho, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        throw EInOutError("O arquivo \"" + caminho + "\" é um link para outro arquivo: recusado, nada foi gravado",
                          ELOOP);
    }
    if (!S_ISREG(info.st_mode)) {
        throw EInOutError("\"" + caminho + "\" não é um arquivo comum: recusado, nada foi gravado", EISDIR);
    }
    if (info.st_uid != ::geteuid()) {
        throw EInOutError("O arquivo \"" + caminho + "\" é de outro usuário: recusado, nada foi gravado", EACCES);
    }
    return true;
}

std::string letrasAleatorias() {
    static constexpr char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 gerador{std::random_device{}()};
    std::uniform_int_distribution<size_t> sorteio(0, sizeof kLetras - 2);
    std::string letras;
    for (size_t i = 0; i < kLetrasAleatorias; ++i) {
        letras += kLetras[sorteio(gerador)];
    }
    return letras;
}

bool escreveTudo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t escritos = ::write(fd, bytes.data(), bytes.size());
        if (escritos < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(size_t(escritos));
    }
    return true;
}

bool ehLetraOuDigito(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

void Replace(const std::string& caminho, std::string_view bytes, int modo) {
    struct stat antigo {};
    bool existia = confereAlvo(caminho, antigo);
    // A new file without a mode given takes the umask's, as the system
    // gives it on creation; otherwise the mode is set once it is made.
    bool modoDoSistema = modo < 0 && !existia;
    mode_t bits = modo >= 0 ? mode_t(modo) & 0777 : antigo.st_mode & 0777;
    std::filesystem::path alvo(caminho);
    std::string pasta = alvo.parent_path().string();
    std::string prefixo = (pasta.empty() ? std::string(".") : pasta) + "/." + alvo.filename().string() +
                          std::string(kMarca) + std::to_string(::getpid()) + "-";
    // A name of our own, made now: O_EXCL never takes over a file (or a
    // link) someone put there first.
    std::string novo;
    int fd = -1;
    for (int tentativa = 0; fd < 0; ++tentativa) {
        novo = prefixo + letrasAleatorias();
        fd = ::open(novo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modoDoSistema ? 0666 : 0600);
        if (fd < 0 && (errno != EEXIST || tentativa >= 100)) {
            falha("criar um arquivo novo ao lado de", caminho, errno);
        }
    }
    auto abandona = [&](int codigo) {
        ::close(fd);
        ::unlink(novo.c_str());
        falha("gravar", caminho, codigo);
    };
    if (!escreveTudo(fd, bytes)) {
        abandona(errno);
    }
    if (existia && antigo.st_gid != ::getegid()) {
        (void)!::fchown(fd, uid_t(-1), antigo.st_gid);  // the old file's group where the user may give it
    }
    if ((!modoDoSistema && ::fchmod(fd, bits) != 0) || ::fsync(fd) != 0) {
        abandona(errno);
    }
    if (::close(fd) != 0) {
        int codigo = errno;
        ::unlink(novo.c_str());
        falha("gravar", caminho, codigo);
    }
    // rename puts the new file at the name itself: a link planted there
    // since the check is replaced, its target never written.
    if (::rename(novo.c_str(), caminho.c_str()) != 0) {
        int codigo = errno;
        ::unlink(novo.c_str());
        falha("substituir", caminho, codigo);
    }
    int diretorio = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (diretorio >= 0) {
        ::fsync(diretorio);  // the new name on the disk too; a folder that cannot be synced still has it
        ::close(diretorio);
    }
}

bool ReadOwn(const std::string& caminho, std::string& bytes) {
    bytes.clear();
    int fd = ::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return false;
        }
        if (errno == ELOOP) {
            throw EInOutError("O arquivo \"" + caminho + "\" é um link para outro arquivo: recusado, nada foi gravado",
                              ELOOP);
        }
        falha("ler", caminho, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int codigo = errno;
        ::close(fd);
        falha("ler", caminho, codigo);
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        throw EInOutError(S_ISREG(info.st_mode)
                              ? "O arquivo \"" + caminho + "\" é de outro usuário: recusado, nada foi gravado"
                              : "\"" + caminho + "\" não é um arquivo comum: recusado, nada foi gravado",
                          S_ISREG(info.st_mode) ? EACCES : EISDIR);
    }
    char bloco[65536];
    while (true) {
        ssize_t lidos = ::read(fd, bloco, sizeof bloco);
        if (lidos < 0 && errno == EINTR) {
            continue;
        }
        if (lidos < 0) {
            int codigo = errno;
            ::close(fd);
            falha("ler", caminho, codigo);
        }
        if (lidos == 0) {
            break;
        }
        bytes.append(bloco, size_t(lidos));
    }
    ::close(fd);
    return true;
}

void Append(const std::string& caminho, std::string_view bytes) {
    std::string texto;
    ReadOwn(caminho, texto);
    texto.append(bytes);
    Replace(caminho, texto);
}

bool AppendToLog(const std::string& caminho, std::string_view bytes) {
    // Opened as the other private files are: never through a link (one
    // planted at the name would have the log written wherever it points),
    // and only a plain file of this user's is written on. O_NONBLOCK keeps
    // a pipe planted there from holding the program.
    const int descritor =
        ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descritor < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(descritor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(descritor);
        return false;
    }
    const bool escrito = escreveTudo(descritor, bytes);
    ::close(descritor);
    return escrito;
}

void ForceOwnFolder(const std::string& dado) {
    std::string pasta = dado;
    while (pasta.size() > 1 && pasta.back() == '/') {
        pasta.pop_back();  // a final "/" would make lstat follow a link
    }
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) {
        falha("criar a pasta", pasta, errno);
    }
    struct stat info {};
    if (::lstat(pasta.c_str(), &info) != 0) {
        falha("ler a pasta", pasta, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        throw EInOutError("A pasta \"" + pasta + "\" é um link para outra pasta: recusada, nada foi gravado", ELOOP);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw EInOutError("\"" + pasta + "\" não é uma pasta: recusada, nada foi gravado", ENOTDIR);
    }
    if (info.st_uid != ::geteuid()) {
        throw EInOutError("A pasta \"" + pasta + "\" é de outro usuário: recusada, nada foi gravado", EACCES);
    }
}

long ScratchOwner(std::string_view nome) {
    size_t marca = nome.rfind(kMarca);
    // "." + at least one letter of the target's name before the mark.
    if (nome.size() < 2 || nome.front() != '.' || marca == std::string_view::npos || marca < 2) {
        return 0;
    }
    std::string_view resto = nome.substr(marca + kMarca.size());
    size_t traco = resto.find('-');
    if (traco == 0 || traco == std::string_view::npos || traco > 10 || resto.size() != traco + 1 + kLetrasAleatorias) {
        return 0;
    }
    long pid = 0;
    for (char c : resto.substr(0, traco)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    for (char c : resto.substr(traco + 1)) {
        if (!ehLetraOuDigito(c)) {
            return 0;
        }
    }
    return pid;
}

bool ProcessRuns(long pid) {
    if (pid <= 0 || pid > INT_MAX) {
        return false;
    }
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int RemoveStale(const std::string& pasta) {
    int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    DIR* diretorio = ::fdopendir(fd);
    if (!diretorio) {
        ::close(fd);
        return 0;
    }
    int removidos = 0;
    while (dirent* entrada = ::readdir(diretorio)) {
        long dono = ScratchOwner(entrada->d_name);
        if (dono == 0 || ProcessRuns(dono)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(fd, entrada->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        if (::unlinkat(fd, entrada->d_name, 0) == 0) {
            ++removidos;
        }
    }
    ::closedir(diretorio);
    return removidos;
}

}  // namespace SafeFile
