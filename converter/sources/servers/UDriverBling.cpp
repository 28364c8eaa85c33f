/*
 * Sets up three imports from semicolon-separated text files, reading each through a text data
 * source over its folder. Inicializar goes through the files in turn: ask for the file, take its
 * folder, write that file's section into the folder's schema.ini, then make the connection. The
 * section builders turn the column tables above them into that text, so the queries depend on the
 * names written there. Only after all three connections exist are the imports added, each with a
 * plain pointer to a connection that this object owns.
 */
#include "converter/sources/servers/UDriverBling.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "converter/sources/servers/UClienteBling.h"
#include "converter/sources/servers/UFornecedorBling.h"
#include "converter/sources/servers/UProdutoBling.h"
#include "platform/SourceConnection.h"

#include <array>
#include <string_view>

const char* const TDriverBling::Filtro = "Arquivo .csv|*.csv";
// The text driver treats the folder as the database and the file as a table, so the file name
// stands where a table name would. The file picked by the user supplies only the folder; the file
// in it must bear the name used here.
const char* const TDriverBling::SQLClientes = "SELECT * FROM contatos.csv";
// TipoContato is the 35th name of kContatos, compared without regard to case. Renaming that entry
// would break this condition.
const char* const TDriverBling::SQLFornecedores = "SELECT * FROM Fornecedor.csv where TipoContato = 'Fornecedor' ";
const char* const TDriverBling::SQLProdutos = "SELECT * FROM Produtos.csv ";

namespace {

// The columns of the contacts export, in its order.
constexpr std::array<std::string_view, 41> kContatos{
    "ID",          "Codigo",        "Nome",           "Fantasia",        "Endereco",     "Numero",
    "Complemento", "Bairro",        "CEP",            "Cidade",          "Estado",       "Contatos",
    "Fone",        "Fax",           "Celular",        "E-mail",          "WebSite",      "Tipopessoa",
    "CNPJCPF",     "IERG",          "IEisento",       "Situacao",        "Observacoes",  "Estadocivil",
    "Profissao",   "Sexo",          "Datanascimento", "Naturalidade",    "Nomepai",      "CPFpai",
    "Nomemae",     "CPFmae",        "Segmento",       "Vendedor",        "Tipocontato",  "E-mailparaenvioNFe",
    "Limitedecredito", "Clientedesde", "Proximavisita", "Condicaodepagamento", "Regimetributario",
};

using UArquivosCSV::TColunaSchema;
constexpr std::string_view kTexto = UArquivosCSV::TipoTexto;

// The columns of the products export, with the types the text source reads
// them as.
constexpr TColunaSchema kProdutos[] = {
    {"ID", "Integer"},
    {"Codigo", "Integer"},
    {"Descricao", kTexto},
    {"Unidade", "Char Width 2"},
    {"NCM", "Char Width 50 "},
    {"Origem", kTexto},
    {"Preco", "Float"},
    {"ValorIPIfixo", "Float"},
    {"Observacoes", kTexto},
    {"Situacao", kTexto},
    {"Estoque", "Integer"},
    {"Precodecusto", "Float"},
    {"Codnofornecedor", "Integer"},
    {"Fornecedor", "Char Width 55"},
    {"Localizacao", "Char Width 55"},
    {"Estoquemaximo", kTexto},
    {"Estoqueminimo", kTexto},
    {"Pesoliquido(Kg)", kTexto},
    {"Pesobruto(Kg)", kTexto},
    {"GTIN/EAN", kTexto},
    {"GTIN/EANdaembalagem", kTexto},
    {"LarguradoProduto", kTexto},
    {"AlturadoProduto", kTexto},
    {"Profundidadedoproduto", kTexto},
    {"DataValidade", kTexto},
    {"DescricaodoProdutonoFornecedor", kTexto},
    {"DescricaoComplementar", kTexto},
    {"UnidadeporCaixa", kTexto},
    {"ProdutoVariacao", kTexto},
    {"TipoProducao", kTexto},
    {"ClassedeenquadramentodoIPI", kTexto},
    {"Codigodalistadeservicos", kTexto},
    {"Tipodoitem", kTexto},
    {"GrupodeTags/Tags", kTexto},
    {"Tributos", kTexto},
    {"CodigoPai", kTexto},
    {"CodigoIntegracao", kTexto},
    {"Grupodeprodutos", kTexto},
    {"Marca", kTexto},
    {"CEST", kTexto},
    {"Volumes", kTexto},
    {"DescricaoCurta", kTexto},
    {"Cross-Docking", kTexto},
    {"URLImagensExternas", kTexto},
    {"LinkExterno", kTexto},
    {"MesesGarantianoFornecedor", kTexto},
    {"Clonardadosdopai", kTexto},
    {"Condicaodoproduto", kTexto},
    {"FreteGratis", kTexto},
    {"NumeroFCI", kTexto},
    {"Video", kTexto},
    {"Departamento", kTexto},
    {"Unidadedemedida", kTexto},
    {"Precodecompra", kTexto},
    {"ValorbaseICMSSTpararetencao", kTexto},
    {"ValorICMSSTpararetencao", kTexto},
    {"ValorICMSpropriodosubstituto", kTexto},
    {"Categoriadoproduto", kTexto},
    {"InformacoesAdicionais", kTexto},
};

// Builds the part of a section that comes before its column lines, for example "[Produtos.csv]"
// followed by four settings. ColNameHeader=True makes the driver take the first line as headings
// and not as a record. The text ends in CR LF, so column lines can be appended directly.
std::string cabecalhoDaSecao(std::string_view arquivo) {
    std::string secao = "[";
    secao.append(arquivo);
    secao += "]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=1556\r\nCharacterSet=OEM\r\n";
    return secao;
}

// The contacts' columns; the supplier export numbers its first two.
std::string secaoDeContatos(std::string_view arquivo, std::string_view tipoDosCodigos) {
    std::string secao = cabecalhoDaSecao(arquivo);
    // Column numbers in schema.ini start at 1 while the array starts at 0, hence i + 1: "ID"
    // becomes column 1 and "Tipocontato", at index 34, column 35. Only indexes 0 and 1, "ID" and
    // "Codigo", take tipoDosCodigos. The entries must keep the order of the export, or values land
    // under the wrong names.
    for (size_t i = 0; i < kContatos.size(); ++i) {
        secao += UArquivosCSV::LinhaColuna(int(i + 1), kContatos[i], i < 2 ? tipoDosCodigos : kTexto);
    }
    return secao;
}

// A data source over the folder, and a connection on it.
std::unique_ptr<TSourceConnection> abreFonte(const std::string& nome, const std::string& pasta) {
    // The data source has to exist before the connection string names it. With nome "ProdutoCSV"
    // the string ends in "Data Source=ProdutoCSV;".
    CriaDSNTexto(nome, pasta);
    return ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + nome + ";");
}

}  // namespace

TDriverBling::TDriverBling() = default;

TDriverBling::~TDriverBling() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // Cleared here because the connections are members of this class and are destroyed right after
    // this body, before the base destructor runs.
    Conexao = nullptr;
}

std::string TDriverBling::SecaoContatos() { return secaoDeContatos("Contatos.csv", kTexto); }

// Same columns as the contacts, but "ID" and "Codigo" are read as numbers: a code "0012" comes out
// as 12, where the text type would keep its zeros.
std::string TDriverBling::SecaoFornecedor() { return secaoDeContatos("Fornecedor.csv", "Integer"); }

std::string TDriverBling::SecaoProdutos() {
    return cabecalhoDaSecao("Produtos.csv") + UArquivosCSV::LinhasColunas(kProdutos);
}

// The file name appears here, inside the section text and in the query, so a change to one has to
// be made in the others too.
void TDriverBling::GravaSchemaContatos(const std::string& pasta) {
    UArquivosCSV::GravaSecao(pasta, "Contatos.csv", SecaoContatos());
}

void TDriverBling::GravaSchemaFornecedor(const std::string& pasta) {
    UArquivosCSV::GravaSecao(pasta, "Fornecedor.csv", SecaoFornecedor());
}

void TDriverBling::GravaSchemaProdutos(const std::string& pasta) {
    UArquivosCSV::GravaSecao(pasta, "Produtos.csv", SecaoProdutos());
}

void TDriverBling::SelecionaArquivo(const std::string& Titulo, std::string& Arquivo) {
    Arquivo = UArquivosCSV::PedeArquivo(*this, Titulo, Filtro);
}

// Every question comes before the first import is added. If the user gives up at the second or
// third one, the exception leaves with no import offered, though the sections already written stay
// on disk.
void TDriverBling::Inicializar() {
    std::string arquivo;
    SelecionaArquivo("Clientes", arquivo);
    std::string pasta = UArquivosCSV::PastaDoArquivo(arquivo);
    // The section goes in before the connection is made, so the driver finds the column names and
    // types when it reads the file.
    GravaSchemaContatos(pasta);
    FContatos = abreFonte("Contatos", pasta);

    // The same variable takes the next answer, and the folder is worked out again, so the three
    // files may lie in different folders. Each data source has its own name for that reason.
    SelecionaArquivo("Fornecedor", arquivo);
    pasta = UArquivosCSV::PastaDoArquivo(arquivo);
    GravaSchemaFornecedor(pasta);
    FFornecedor = abreFonte("FornecedorCSV", pasta);

    SelecionaArquivo("Produtos", arquivo);
    pasta = UArquivosCSV::PastaDoArquivo(arquivo);
    GravaSchemaProdutos(pasta);
    FProdutos = abreFonte("ProdutoCSV", pasta);

    // The import gets a borrowed pointer; ownership stays in FContatos, which must therefore
    // outlive the implementation.
    AdicionaImplementacao(TImportClientes::ClassInfo(), TClienteBling::ClassInfo(), FContatos.get(), SQLClientes);
    AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorBling::ClassInfo(), FFornecedor.get(),
                          SQLFornecedores);
    AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoBling::ClassInfo(), FProdutos.get(), SQLProdutos);
}
