#include "converter/sources/servers/UArquivosCSV.h"

#include "converter/engine/UDriver.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace UArquivosCSV {

const char* const SecaoDoSchema =
    "[schema.ini]\r\n"
    "ColNameHeader=False\r\n"
    "Format=CSVDelimited\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n";

std::string PedeArquivo(TDriver& driver, const std::string& titulo, const std::string& filtro) {
    std::error_code erro;
    std::string atual = fs::current_path(erro).string();
    std::optional<std::string> escolhido = driver.Perguntas().PedeArquivo({titulo, atual, filtro});
    if (!escolhido || escolhido->empty()) {
        throw EDriverInitializationError("Arquivo não informado");
    }
    return *escolhido;
}

std::string PastaDoArquivo(const std::string& arquivo) {
    std::error_code erro;
    std::string pasta = fs::absolute(arquivo, erro).parent_path().string();
    if (pasta.empty() || pasta.back() != '/') {
        pasta += '/';
    }
    return pasta;
}

std::string CaminhoSchema(const std::string& pasta) { return (fs::path(pasta) / "schema.ini").string(); }

std::string PrimeiraLinha(const std::string& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) {
        int codigo = errno;
        throw EInOutError("Não foi possível ler \"" + arquivo + "\": " + std::strerror(codigo), codigo);
    }
    std::string linha;
    std::getline(entrada, linha);
    if (entrada.bad()) {
        int codigo = errno;
        throw EInOutError("Não foi possível ler \"" + arquivo + "\": " + std::strerror(codigo), codigo);
    }
    return linha;
}

std::vector<std::string> NomesDoCabecalho(std::string_view cabecalho) {
    std::string texto(cabecalho);
    std::replace(texto.begin(), texto.end(), ';', ',');
    auto branco = [](char c) { return c >= 1 && c <= ' '; };
    std::vector<std::string> nomes;
    size_t p = 0;
    const size_t fim = texto.size();
    while (p < fim && branco(texto[p])) {
        ++p;
    }
    while (p < fim && texto[p] != '\0') {
        std::string nome;
        if (texto[p] == '"') {
            ++p;
            while (p < fim) {
                if (texto[p] == '"') {
                    if (p + 1 < fim && texto[p + 1] == '"') {
                        nome += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                nome += texto[p++];
            }
        } else {
            size_t inicio = p;
            while (p < fim && static_cast<unsigned char>(texto[p]) > ' ' && texto[p] != ',') {
                ++p;
            }
            nome.assign(texto, inicio, p - inicio);
        }
        nomes.push_back(std::move(nome));
        while (p < fim && branco(texto[p])) {
            ++p;
        }
        if (p < fim && texto[p] == ',') {
            if (p + 1 == fim) {
                nomes.emplace_back();
            }
            do {
                ++p;
            } while (p < fim && branco(texto[p]));
        }
    }
    return nomes;
}

namespace {

[[noreturn]] void falhaES(const std::string& oque, const std::string& caminho, int codigo) {
    throw EInOutError("Não foi possível " + oque + " \"" + caminho + "\": " + std::strerror(codigo), codigo);
}

bool escreveTudo(int fd, std::string_view texto) {
    while (!texto.empty()) {
        ssize_t escritos = ::write(fd, texto.data(), texto.size());
        if (escritos < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        texto.remove_prefix(size_t(escritos));
    }
    return true;
}

}  // namespace

void SubstituiArquivo(const std::string& caminho, std::string_view texto) {
    fs::path destino(caminho);
    // Never through a name someone else may have put there.
    std::string novo = destino.string() + ".XXXXXX";
    int fd = ::mkstemp(novo.data());
    auto falha = [&](const std::string& oque) {
        int codigo = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(novo.c_str());
        }
        falhaES(oque, destino.string(), codigo);
    };
    if (fd < 0) {
        falha("criar");
    }
    if (!escreveTudo(fd, texto)) {
        falha("gravar");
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
        falhaES("gravar", destino.string(), codigo);
    }
    fd = -1;
    if (std::rename(novo.c_str(), destino.c_str()) != 0) {
        int codigo = errno;
        ::unlink(novo.c_str());
        falhaES("substituir", destino.string(), codigo);
    }
}

void AcrescentaArquivo(const std::string& caminho, std::string_view texto) {
    int fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        falhaES("abrir", caminho, errno);
    }
    if (!escreveTudo(fd, texto)) {
        int codigo = errno;
        ::close(fd);
        falhaES("gravar", caminho, codigo);
    }
    if (::close(fd) != 0) {
        falhaES("gravar", caminho, errno);
    }
}

std::string LinhaColuna(int numero, std::string_view nome, std::string_view tipo) {
    std::string linha = "Col" + std::to_string(numero) + "=";
    linha.append(nome);
    linha += ' ';
    linha.append(tipo);
    linha += "\r\n";
    return linha;
}

std::string LinhasColunas(std::span<const TColunaSchema> colunas) {
    std::string linhas;
    int numero = 0;
    for (const TColunaSchema& coluna : colunas) {
        linhas += LinhaColuna(++numero, coluna.Nome, coluna.Tipo);
    }
    return linhas;
}

std::string ComSecao(std::string_view existente, std::string_view nome, std::string_view secao) {
    // The file as sections, each with the lines that follow its header;
    // what stands before the first header is kept as it is.
    std::string mantido;
    bool descarta = false;
    size_t pos = 0;
    while (pos < existente.size()) {
        size_t fim = existente.find('\n', pos);
        fim = fim == std::string_view::npos ? existente.size() : fim + 1;
        std::string_view linha = existente.substr(pos, fim - pos);
        pos = fim;
        std::string aparada = SysUtils::Trim(std::string(linha));
        if (aparada.size() >= 2 && aparada.front() == '[' && aparada.back() == ']') {
            std::string secaoLida = aparada.substr(1, aparada.size() - 2);
            descarta = SysUtils::SameText(secaoLida, nome) || SysUtils::SameText(secaoLida, "schema.ini");
        }
        if (descarta) {
            continue;
        }
        mantido.append(linha);
        if (linha.empty() || linha.back() != '\n') {
            mantido += "\r\n";
        }
    }
    mantido.append(secao);
    mantido += SecaoDoSchema;
    return mantido;
}

void GravaSecao(const std::string& pasta, std::string_view nome, std::string_view secao) {
    std::string caminho = CaminhoSchema(pasta);
    std::string existente;
    std::error_code erro;
    if (fs::is_regular_file(caminho, erro)) {
        std::ifstream entrada(caminho, std::ios::binary);
        if (!entrada) {
            falhaES("ler", caminho, errno);
        }
        std::ostringstream texto;
        texto << entrada.rdbuf();
        existente = texto.str();
    }
    SubstituiArquivo(caminho, ComSecao(existente, nome, secao));
}

}  // namespace UArquivosCSV
