/*
 * Imports three CSV files from one folder by way of checked, recoded copies in a work folder below
 * it. Inicializar first settles Pasta and PastaTrabalho, which the later steps read, then recodes
 * each file, writes one schema for the copies and makes a connection per file. The table Arquivos
 * drives the presence check, the column check and the schema, so those three agree on names and
 * counts. The queries address columns by position, which is why a file with another column count
 * is refused before any import is added.
 */
#include "converter/sources/servers/UDriverBomControle.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UClienteBomControle.h"
#include "converter/sources/servers/UFornecedorBomControle.h"
#include "converter/sources/servers/UProdutoBomControle.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace UDriverBomControle;

const char* const TDriverBomControle::TituloPasta = "Selecione a pasta com os arquivos CSV do Bom Controle";
const char* const TDriverBomControle::SubpastaTrabalho = "_vorn_vdr";

// F2, F3 and so on are the names GravaSecaoSchema gives the columns by position, not headings of
// the file. Positions differ between the files: UF is F14 here and F13 for the suppliers. The AS
// names are what the reader of the records sees.
const char* const TDriverBomControle::SQLClientes =
    "SELECT F2 AS Documento, F3 AS RazaoSocial, F4 AS Fantasia, F6 AS Logradouro, F7 AS Numero, F8 AS Bairro, "
    "F9 AS Complemento, F10 AS CEP, F11 AS Cidade, F13 AS CodIBGE, F14 AS UF, F17 AS Contato, F18 AS Telefone, "
    "F19 AS Email, F20 AS InscEstadual, F22 AS Nascimento, F28 AS InscMunicipal FROM clientes.csv";
const char* const TDriverBomControle::SQLFornecedores =
    "SELECT F2 AS Documento, F3 AS RazaoSocial, F4 AS Fantasia, F5 AS TipoLogradouro, F6 AS Endereco, "
    "F7 AS Numero, F8 AS Bairro, F9 AS Complemento, F10 AS CEP, F11 AS Cidade, F12 AS CodIBGE, F13 AS UF, "
    "F14 AS Contato, F15 AS Telefone, F17 AS Celular, F18 AS Email, F19 AS EmailSec, F20 AS Bloqueado, "
    "F21 AS Observacao, F23 AS InscMunicipal, F24 AS InscEstadual FROM fornecedores.csv";
const char* const TDriverBomControle::SQLProdutos =
    "SELECT F1 AS Id, F2 AS CodInterno, F3 AS Nome, F4 AS Unidade, F5 AS CustoMedio, F9 AS ControlaLote, "
    "F12 AS NCM, F13 AS CEST, F14 AS Origem, F16 AS Peso, F17 AS PrecoMedio, F21 AS Bloqueado, F22 AS Estoque "
    "FROM produtos.csv";

namespace {

// The data sources over the work folder, one per file.
constexpr const char* kDSNClientes = "BomControleClientes";
constexpr const char* kDSNFornecedores = "BomControleFornecedores";
constexpr const char* kDSNProdutos = "BomControleProdutos";

// The code is kept twice in the exception: as readable text from strerror and as the number
// itself.
[[noreturn]] void falhaArquivo(const std::string& oque, const std::string& arquivo, int codigo) {
    throw EInOutError("Não foi possível " + oque + " \"" + arquivo + "\": " + std::strerror(codigo), codigo);
}

// The folder's file of that name, found without regard to case as the
// exports' own system finds it; nothing when there is none.
std::optional<fs::path> arquivoDaPasta(const std::string& pasta, std::string_view nome) {
    std::error_code erro;
    fs::path exato = fs::path(pasta) / nome;
    // The exact name is tried first and wins when the folder also holds another spelling, such as
    // "Clientes.CSV" beside "clientes.csv".
    if (fs::is_regular_file(exato, erro)) {
        return exato;
    }
    // With the error_code forms a folder that cannot be listed ends the loop without throwing, and
    // the caller sees it as a file not found.
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        if (SysUtils::SameText(it->path().filename().string(), nome) && fs::is_regular_file(it->path(), erro)) {
            return it->path();
        }
    }
    return std::nullopt;
}

std::string leArquivo(const fs::path& arquivo) {
    // Binary mode keeps the bytes as they are, which the byte-order mark, UTF-8 and line end
    // checks rely on. An empty file comes back as an empty string and is refused later, by its
    // column count of 0.
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) {
        falhaArquivo("ler", arquivo.string(), errno);
    }
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    if (entrada.bad()) {
        falhaArquivo("ler", arquivo.string(), errno);
    }
    return std::move(conteudo).str();
}

}  // namespace

namespace UDriverBomControle {

// The result is a view into texto, without the line end, and is valid only as long as the text
// behind it.
std::string_view PrimeiraLinha(std::string_view texto) {
    size_t fim = texto.find("\r\n");
    if (fim == std::string_view::npos) {
        fim = texto.find('\n');
    }
    return fim == std::string_view::npos ? texto : texto.substr(0, fim);
}

// Each quote flips the state, so a,"b,c",d counts 3 columns: the comma inside the quotes is passed
// over. A doubled quote within a field flips twice and leaves the state as it was.
int ContaColunasCSV(std::string_view linha) {
    if (linha.empty()) {
        return 0;
    }
    int colunas = 1;
    bool entreAspas = false;
    for (char c : linha) {
        if (c == '"') {
            entreAspas = !entreAspas;
        } else if (c == ',' && !entreAspas) {
            ++colunas;
        }
    }
    return colunas;
}

bool EhUTF8Valido(std::string_view bytes) { return bytes.empty() || Utf8::IsValid(bytes); }

void GravaArquivoBinario(const std::string& arquivo, std::string_view bytes) {
    // The copies hold the customers' names, documents and addresses:
    // readable by their user only, as the logs are.
    SafeFile::Replace(arquivo, bytes, 0600);
}

}  // namespace UDriverBomControle

TDriverBomControle::TDriverBomControle() = default;

TDriverBomControle::~TDriverBomControle() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // FConexoes is destroyed after this body and before the base class, so nothing in the base may
    // still refer to a connection by then.
    Conexao = nullptr;
}

void TDriverBomControle::EscolhePasta(std::string& PastaEscolhida) {
    std::optional<std::string> escolhida = Perguntas().PedePasta(TituloPasta);
    // A cancelled question and an empty answer are treated alike; the call to back() below needs
    // at least one character.
    if (!escolhida || escolhida->empty()) {
        throw EDriverInitializationError("Nenhuma pasta foi selecionada!");
    }
    PastaEscolhida = *escolhida;
    if (PastaEscolhida.back() != '/') {
        PastaEscolhida += '/';
    }
    // All three names are looked up before anything is written, so a missing produtos.csv is
    // reported while the folder is still untouched.
    for (const TArquivoBomControle& arquivo : Arquivos) {
        if (!arquivoDaPasta(PastaEscolhida, arquivo.Nome)) {
            throw EDriverInitializationError("Arquivo " + std::string(arquivo.Nome) +
                                             " nao encontrado na pasta selecionada!");
        }
    }
}

// Reads from Pasta and writes to PastaTrabalho, so both must be set and the work folder must
// exist. The source file is only read.
void TDriverBomControle::RecodificaArquivo(const std::string& NomeArquivo, int ColunasEsperadas) {
    std::optional<fs::path> origem = arquivoDaPasta(Pasta, NomeArquivo);
    if (!origem) {
        throw EDriverInitializationError("Arquivo " + NomeArquivo + " nao encontrado na pasta selecionada!");
    }
    std::string conteudo = leArquivo(*origem);
    std::string_view texto = conteudo;
    // The mark is itself well-formed UTF-8, so the check below would let it through and it would
    // be passed on to the conversion as part of the first heading.
    if (texto.size() > 2 && texto.substr(0, 3) == "\xEF\xBB\xBF") {
        texto.remove_prefix(3);
    }
    if (!EhUTF8Valido(texto)) {
        throw EDriverInitializationError("Arquivo " + NomeArquivo + " nao esta em UTF-8 valido!");
    }
    // Only the header line is counted. For clientes.csv, 27 commas outside quotes give the
    // expected 28; one more gives 29 and raises, since an inserted column would shift the
    // positions the query uses.
    int encontradas = ContaColunasCSV(PrimeiraLinha(texto));
    if (encontradas != ColunasEsperadas) {
        throw EDriverInitializationError(SysUtils::Format(
            "Arquivo %s: esperado %d colunas, encontrado %d! O layout do arquivo pode ter mudado.",
            {NomeArquivo, ColunasEsperadas, encontradas}));
    }
    // The copy takes the name from the table whatever the source's spelling: "Clientes.CSV" is
    // written as "clientes.csv", as the schema section and the query call it. Its encoding has to
    // match the CharacterSet in the schema.
    GravaArquivoBinario(PastaTrabalho + NomeArquivo, Win1252::FromUtf8(texto));
}

void TDriverBomControle::GravaSecaoSchema(TIniFile& Ini, const std::string& NomeArquivo, int Colunas) {
    Ini.WriteString(NomeArquivo, "ColNameHeader", "True");
    Ini.WriteString(NomeArquivo, "Format", "CSVDelimited");
    Ini.WriteString(NomeArquivo, "MaxScanRows", "0");
    Ini.WriteString(NomeArquivo, "CharacterSet", "ANSI");
    Ini.WriteString(NomeArquivo, "DecimalSymbol", ".");
    // Numbering starts at 1, so the tenth line reads "Col10=F10 Char Width 255". Every column is
    // declared as text, which keeps leading zeros in documents and postal codes and leaves number
    // and date conversion to whoever reads the records.
    for (int i = 1; i <= Colunas; ++i) {
        Ini.WriteString(NomeArquivo, "Col" + std::to_string(i), "F" + std::to_string(i) + " Char Width 255");
    }
}

void TDriverBomControle::GravaSchema() {
    // The old sections go, and the file is replaced whole (never through
    // a link, nor another user's file, standing at its name).
    TIniFile ini(PastaTrabalho + "schema.ini");
    for (const std::string& antiga : ini.ReadSections()) {
        ini.EraseSection(antiga);
    }
    for (const TArquivoBomControle& secao : Arquivos) {
        GravaSecaoSchema(ini, std::string(secao.Nome), secao.Colunas);
    }
    ini.UpdateFile();
}

// Needs PastaTrabalho. The pointer returned is borrowed: FConexoes owns the connection, and growth
// of the vector moves only the owning pointers, so those handed out earlier stay valid.
TSourceConnection* TDriverBomControle::CriaConexao(const std::string& NomeDSN) {
    CriaDSNTexto(NomeDSN, PastaTrabalho);
    FConexoes.push_back(ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + NomeDSN + ";"));
    return FConexoes.back().get();
}

void TDriverBomControle::Inicializar() {
    std::string escolhida;
    EscolhePasta(escolhida);
    Pasta = escolhida;
    PastaTrabalho = Pasta + SubpastaTrabalho + "/";
    // A folder of this user's only: a link planted under that name would
    // send the copies elsewhere.
    SafeFile::ForceOwnFolder(PastaTrabalho);
    // A file that fails its check stops everything here: copies made before it remain in the work
    // folder, but no schema is written and no import is added.
    for (const TArquivoBomControle& arquivo : Arquivos) {
        RecodificaArquivo(std::string(arquivo.Nome), arquivo.Colunas);
    }
    GravaSchema();
    // Each connection is made, with its data source, just before its import.
    AdicionaImplementacao(TImportClientes::ClassInfo(), TClienteBomControle::ClassInfo(), CriaConexao(kDSNClientes),
                          SQLClientes);
    AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorBomControle::ClassInfo(),
                          CriaConexao(kDSNFornecedores), SQLFornecedores);
    AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoBomControle::ClassInfo(), CriaConexao(kDSNProdutos),
                          SQLProdutos);
}
