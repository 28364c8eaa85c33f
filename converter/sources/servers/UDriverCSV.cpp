#include "converter/sources/servers/UDriverCSV.h"

#include "converter/engine/DovODBC.h"
#include "platform/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const TDriverCSV::Filtro = "Arquivo .csv|*.csv";
const char* const TDriverCSV::NomeDSN = "ArquivoCSV";

// A semicolon-separated client file with its names in the first line, and
// the schema file itself as comma-separated text without a header. The
// section names are fixed whatever file was chosen.
const char* const TDriverCSV::Schema =
    "[clientes_tuvim.csv]\r\n"
    "ColNameHeader=True\r\n"
    "Format=Delimited(;)\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n"
    "Col1=NOME Char Width 255\r\n"
    "Col2=CPF/CNPJ Char Width 255\r\n"
    "Col3=TELEFONE Char Width 255\r\n"
    "Col4=LOGRADOURO Char Width 255\r\n"
    "Col5=NUMERO Char Width 255\r\n"
    "Col6=BAIRRO Char Width 255\r\n"
    "[schema.ini]\r\n"
    "ColNameHeader=False\r\n"
    "Format=CSVDelimited\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n";

void TDriverCSV::SelecionaArquivo(std::string& Arquivo) {
    std::error_code erro;
    std::string atual = fs::current_path(erro).string();
    std::optional<std::string> escolhido = Perguntas().PedeArquivo({"", atual, Filtro});
    if (!escolhido || escolhido->empty()) {
        throw EDriverInitializationError("Arquivo não informado");
    }
    Arquivo = *escolhido;
}

void TDriverCSV::GravaSchema(const std::string& pasta) {
    fs::path destino = fs::path(pasta) / "schema.ini";
    // Written into a new file of its own beside the old one (never through
    // a name someone else may have put there) and renamed over it: a
    // failure half-way leaves the old one whole.
    std::string novo = (fs::path(pasta) / "schema.ini.XXXXXX").string();
    int fd = ::mkstemp(novo.data());
    auto falha = [&](const std::string& oque) {
        int codigo = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(novo.c_str());
        }
        throw EInOutError("Não foi possível " + oque + " \"" + destino.string() + "\": " + std::strerror(codigo),
                          codigo);
    };
    if (fd < 0) {
        falha("criar");
    }
    std::string_view texto = Schema;
    while (!texto.empty()) {
        ssize_t escritos = ::write(fd, texto.data(), texto.size());
        if (escritos < 0) {
            if (errno == EINTR) {
                continue;
            }
            falha("gravar");
        }
        texto.remove_prefix(size_t(escritos));
    }
    // The mode a file made here would have.
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    if (::fchmod(fd, 0666 & ~mascara) != 0 || ::fsync(fd) != 0) {
        falha("gravar");
    }
    if (::close(fd) != 0) {
        int codigo = errno;
        fd = -1;
        ::unlink(novo.c_str());
        errno = codigo;
        falha("gravar");
    }
    fd = -1;
    if (std::rename(novo.c_str(), destino.c_str()) != 0) {
        int codigo = errno;
        ::unlink(novo.c_str());
        errno = codigo;
        falha("substituir");
    }
}

void TDriverCSV::Inicializar() {
    std::string arquivo;
    SelecionaArquivo(arquivo);
    std::error_code erro;
    std::string pasta = fs::absolute(arquivo, erro).parent_path().string();
    if (pasta.empty() || pasta.back() != '/') {
        pasta += '/';
    }
    GravaSchema(pasta);
    CriaDSNTexto(NomeDSN, pasta);
}
