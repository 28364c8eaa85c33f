/*
 * Supports choosing a CSV export, reading its header and describing its columns in the folder's
 * schema.ini. The path from PedeArquivo leads to the folder through PastaDoArquivo; PrimeiraLinha
 * and NomesDoCabecalho yield column names, LinhasColunas writes typed columns, and GravaSecao
 * merges a section into the file. Nothing is remembered between calls, so GravaSecao reads the old
 * schema.ini each time and replaces it whole.
 */
#include "converter/sources/servers/UArquivosCSV.h"

#include "converter/engine/UDriver.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>


namespace fs = std::filesystem;

namespace UArquivosCSV {

// ComSecao recognises this section by the name "schema.ini"; under another name here, each save
// would add one more copy.
const char* const SecaoDoSchema =
    "[schema.ini]\r\n"
    "ColNameHeader=False\r\n"
    "Format=CSVDelimited\r\n"
    "MaxScanRows=1556\r\n"
    "CharacterSet=OEM\r\n";

std::string PedeArquivo(TDriver& driver, const std::string& titulo, const std::string& filtro) {
    std::error_code erro;
    // The error_code overload gives an empty path instead of throwing when the current folder
    // cannot be determined, so the question is still asked.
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
    // The root folder already ends in "/" and gets no second one; "/dados/a.csv" gives "/dados/".
    if (pasta.empty() || pasta.back() != '/') {
        pasta += '/';
    }
    return pasta;
}

std::string CaminhoSchema(const std::string& pasta) { return (fs::path(pasta) / "schema.ini").string(); }

std::string PrimeiraLinha(const std::string& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) {
        // Copied at once, since building the message may change errno.
        int codigo = errno;
        throw EInOutError("Não foi possível ler \"" + arquivo + "\": " + std::strerror(codigo), codigo);
    }
    std::string linha;
    std::getline(entrada, linha);
    // Only bad() counts as a failure: on an empty file getline sets the end and fail flags, yet
    // the empty line is a valid answer.
    if (entrada.bad()) {
        int codigo = errno;
        throw EInOutError("Não foi possível ler \"" + arquivo + "\": " + std::strerror(codigo), codigo);
    }
    return linha;
}

std::vector<std::string> NomesDoCabecalho(std::string_view cabecalho) {
    std::string texto(cabecalho);
    std::replace(texto.begin(), texto.end(), ';', ',');
    // NUL is no blank because it ends the list in the loop below; bytes above 127, negative where
    // char is signed, are not blanks either.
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
                    // A doubled quote adds one quote and reading goes on; a single one closes the
                    // name. Without a closing quote the name runs to the end of the text.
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
            // The cast keeps accented bytes above 127 inside the name; as negative chars they
            // would end it.
            while (p < fim && static_cast<unsigned char>(texto[p]) > ' ' && texto[p] != ',') {
                ++p;
            }
            nome.assign(texto, inicio, p - inicio);
        }
        nomes.push_back(std::move(nome));
        // A comma is not required between names: "NOME CLIENTE,ID" gives three, NOME, CLIENTE and
        // ID.
        while (p < fim && branco(texto[p])) {
            ++p;
        }
        if (p < fim && texto[p] == ',') {
            // The loop would stop after a final comma, so its empty name is added here: "A,B,"
            // gives A, B and an empty one. In "A,,B" the second comma meets the loop's start and
            // yields the empty name there.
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

void SubstituiArquivo(const std::string& caminho, std::string_view texto) { SafeFile::Replace(caminho, texto); }

void AcrescentaArquivo(const std::string& caminho, std::string_view texto) { SafeFile::Append(caminho, texto); }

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

// Copies the old text line by line, leaving out the sections to be replaced. With [a.csv], [b.csv]
// and [schema.ini] present and nome "A.CSV", the result holds [b.csv], the new section and
// [schema.ini].
std::string ComSecao(std::string_view existente, std::string_view nome, std::string_view secao) {
    // The file as sections, each with the lines that follow its header;
    // what stands before the first header is kept as it is.
    std::string mantido;
    bool descarta = false;
    size_t pos = 0;
    while (pos < existente.size()) {
        size_t fim = existente.find('\n', pos);
        // The LF stays part of the line, so kept lines are copied with their own endings.
        fim = fim == std::string_view::npos ? existente.size() : fim + 1;
        std::string_view linha = existente.substr(pos, fim - pos);
        pos = fim;
        std::string aparada = SysUtils::Trim(std::string(linha));
        // Only a header changes descarta, so the lines under it share its fate.
        if (aparada.size() >= 2 && aparada.front() == '[' && aparada.back() == ']') {
            std::string secaoLida = aparada.substr(1, aparada.size() - 2);
            descarta = SysUtils::SameText(secaoLida, nome) || SysUtils::SameText(secaoLida, "schema.ini");
        }
        if (descarta) {
            continue;
        }
        mantido.append(linha);
        // A last line without a break gets one, or the new section's header would be glued to it.
        if (linha.empty() || linha.back() != '\n') {
            mantido += "\r\n";
        }
    }
    // The section must bring its own header and end in a line break, because the closing section
    // follows directly.
    mantido.append(secao);
    mantido += SecaoDoSchema;
    return mantido;
}

void GravaSecao(const std::string& pasta, std::string_view nome, std::string_view secao) {
    std::string caminho = CaminhoSchema(pasta);
    // The old sections only from a schema.ini of this user's own: never
    // read through a link, which the new one would then copy out.
    std::string existente;
    SafeFile::ReadOwn(caminho, existente);
    // When existente is empty, the file written holds just the new section and the closing one.
    SubstituiArquivo(caminho, ComSecao(existente, nome, secao));
}

}  // namespace UArquivosCSV
