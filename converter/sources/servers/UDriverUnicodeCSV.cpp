/*
 * Reads products, clients and suppliers from three CSV files through text data sources and turns
 * their rows into the converter's records. Inicializar opens the files in turn through
 * AbreArquivoCSV, which asks for the file, writes its schema section, creates the data source and
 * connects; it then binds a reader class and a SELECT to each import. A reader takes a row in two
 * stages: a column map fills a plain struct, and the reader normalises that struct into the
 * record's fields. FConexoes owns the connections while the registered implementations borrow
 * them, which fixes the order of teardown.
 */
#include "converter/sources/servers/UDriverUnicodeCSV.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/DocumentosBR.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Win1252.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace UMapaLeitura;

const char* const TDriverUnicodeCSV::PastaInicial = "c:\\tmp";
const char* const TDriverUnicodeCSV::Filtro = "Arquivo .csv|*.csv";
const char* const TDriverUnicodeCSV::SQLProdutos = "select * from produtos.csv";
const char* const TDriverUnicodeCSV::SQLClientes = "select * from clientes.csv";
// Unlike the products and clients, which are read whole, this query filters: a row comes through
// only when its fornecedor column holds 'S'.
const char* const TDriverUnicodeCSV::SQLFornecedores = "select * from fornecedores.csv where fornecedor='S'";
// DISTINCT yields one group per stock-group code: products with codes 12, 12 and 15 give two rows,
// 'Grupo 12' and 'Grupo 15'. The description is built from the code.
const char* const TDriverUnicodeCSV::SQLGrupos =
    "SELECT DISTINCT [Código Grupo Estoque] AS IdGrupo, 'Grupo ' + [Código Grupo Estoque] AS Descricao, 1 AS IdTipo, "
    "'REV' AS Tipo, 'IMPORTACAO' AS Usuario FROM produtos.csv";
// The same code serves as the sub-group and as its parent, so code 12 gives sub-group 12 inside
// group 12. TProdutoUnicode::CarregaOrigem relies on this when it stores the code as IdSubGrupo.
const char* const TDriverUnicodeCSV::SQLSubGrupos =
    "SELECT DISTINCT [Código Grupo Estoque] AS IdSubGrupo, [Código Grupo Estoque] AS IdGrupo, "
    "'SubGrupo ' + [Código Grupo Estoque] AS Descricao, 'IMPORTACAO' AS Usuario FROM produtos.csv";

namespace {

// The city of a client or supplier whose own is not found.
constexpr int kCidadePadrao = 3998;

// IdCidadePorNome answers 0 for a name it does not find; the fallback replaces that 0, so the
// readers can store the result without a check of their own.
int cidadePorNome(const std::string& uf, const std::string& nome) {
    int id = IdCidadePorNome(uf, nome);
    return id != 0 ? id : kCidadePadrao;
}

// The digits of the CNPJ, or of the CPF when the CNPJ is blank.
std::string documento(const std::string& cnpj, const std::string& cpf) {
    // A CNPJ made of blanks counts as absent because the test trims it first. A punctuated CNPJ
    // comes out as its 14 digits, a CPF as its 11, and two blank columns as an empty text.
    return OnlyNumbers(SysUtils::Trim(cnpj).empty() ? cpf : cnpj);
}

// --- the products ----------------------------------------------------------

struct TLinhaProduto {
    std::string Referencia, Descricao, Unidade, NCM, Ativo;
    // The numbers start at 0 so that a new row holds no indeterminate value before the map is
    // applied.
    int Grupo = 0;
    double Preco = 0, PesoLiquido = 0, PesoBruto = 0;
};

// The local static is built on the first call, so the registrations at the end of this namespace
// can ask for the map during program start without depending on initialisation order. It then
// lives on and serves every row.
const TMapaLeitura<TLinhaProduto>& mapaProduto() {
    using L = TLinhaProduto;
    static const TMapaLeitura<L> m{
        Campo("Código Referência", &L::Referencia),
        Campo("Descrição", &L::Descricao),
        Campo("Código Grupo Estoque", &L::Grupo),
        Campo("Preço Venda", &L::Preco),
        Campo("Ativo", &L::Ativo),
        Campo("Peso Líquido", &L::PesoLiquido),
        Campo("Peso Bruto", &L::PesoBruto),
        Campo("Unidade", &L::Unidade),
        Campo("Cód# Class# Fiscal (NCM/NBS)", &L::NCM),
    };
    return m;
}

// --- the clients -----------------------------------------------------------

struct TLinhaCliente {
    int Codigo = 0;
    // Ativo and TipoContribuinte keep the file's own codes here; LoadFromDataSet turns them into a
    // flag and an indIEDest value.
    std::string RazaoSocial, Fantasia, CNPJ, CPF, IE, InscMunicipal, Ativo, RG, Contato, Telefone, Telefone2, Email,
        Observacoes, TipoContribuinte;
};

const TMapaLeitura<TLinhaCliente>& mapaCliente() {
    using L = TLinhaCliente;
    static const TMapaLeitura<L> m{
        Campo("Código", &L::Codigo),
        Campo("Razão Social", &L::RazaoSocial),
        Campo("Nome Fantasia", &L::Fantasia),
        Campo("CNPJ", &L::CNPJ),
        Campo("CPF", &L::CPF),
        Campo("IE", &L::IE),
        Campo("Inscrição Municipal", &L::InscMunicipal),
        Campo("Ativo", &L::Ativo),
        Campo("RG", &L::RG),
        Campo("Contato Nome", &L::Contato),
        Campo("Telefone", &L::Telefone),
        Campo("Telefone 2", &L::Telefone2),
        Campo("E-mail", &L::Email),
        Campo("Observações", &L::Observacoes),
        Campo("Tipo Contribuínte ICMS", &L::TipoContribuinte),
    };
    return m;
}

// The address part of a client or supplier row.
struct TLinhaEndereco {
    std::string Estado, Cidade, Logradouro, Endereco, Complemento, Bairro, Numero, CEP, Telefone, Telefone2, Email;
};

// Clients and suppliers share this map, each reader applying it to the same row as its own map.
// The two phones and the e-mail are also in mapaCliente, so a client's end up both in its contact
// and in its address.
const TMapaLeitura<TLinhaEndereco>& mapaEndereco() {
    using L = TLinhaEndereco;
    static const TMapaLeitura<L> m{
        Campo("Estado", &L::Estado),
        Campo("Cidade Descrição", &L::Cidade),
        Campo("Logradouro Descrição", &L::Logradouro),
        Campo("Endereço", &L::Endereco),
        Campo("Complemento", &L::Complemento),
        Campo("Bairro Descrição", &L::Bairro),
        Campo("Número", &L::Numero),
        Campo("CEP", &L::CEP),
        Campo("Telefone", &L::Telefone),
        Campo("Telefone 2", &L::Telefone2),
        Campo("E-mail", &L::Email),
    };
    return m;
}

// --- the suppliers ---------------------------------------------------------

struct TLinhaFornecedor {
    int Codigo = 0;
    std::string RazaoSocial, Fantasia, CNPJ, CPF, IE;
};

// There is no column for activity or phone here: the supplier reader sets Ativo itself and takes
// the phones from mapaEndereco.
const TMapaLeitura<TLinhaFornecedor>& mapaFornecedor() {
    using L = TLinhaFornecedor;
    static const TMapaLeitura<L> m{
        Campo("Código", &L::Codigo),   Campo("Razão Social", &L::RazaoSocial), Campo("Nome Fantasia", &L::Fantasia),
        Campo("CNPJ", &L::CNPJ),       Campo("CPF", &L::CPF),                  Campo("IE", &L::IE),
    };
    return m;
}

// These constants exist for the effect of their initialisers, which register the maps at program
// start; their values are not read. Clients and suppliers are registered twice, once for their own
// columns and once for the address.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoUnicode::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteUnicode::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEnderecoCliente = Registra(TClienteUnicode::ClassInfo(), mapaEndereco());
[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorUnicode::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEnderecoFornecedor = Registra(TFornecedorUnicode::ClassInfo(), mapaEndereco());

// "1" contributor, "2" exempt, "9" non-contributor; anything else a
// contributor.
uint8_t indIEDestDoTipo(std::string_view tipo) {
    // Blanks around the code are dropped first, so " 2 " still counts as exempt and gives 1.
    std::string t = SysUtils::Trim(tipo);
    if (t == "2") {
        return 1;
    }
    if (t == "9") {
        return 2;
    }
    return 0;
}

}  // namespace

// --- the driver ------------------------------------------------------------

TDriverUnicodeCSV::TDriverUnicodeCSV() = default;

TDriverUnicodeCSV::~TDriverUnicodeCSV() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // FConexoes is destroyed right after this body and the base class after that, so the base must
    // not be left with a pointer to a connection.
    Conexao = nullptr;
}

void TDriverUnicodeCSV::SelecionaArquivo(const std::string& Titulo, std::string& Arquivo) {
    std::optional<std::string> escolhido = Perguntas().PedeArquivo({Titulo, PastaInicial, Filtro});
    if (!escolhido || escolhido->empty()) {
        throw EDriverInitializationError("Arquivo não informado");
    }
    // Written after the check, so the caller's text is unchanged when the exception is raised.
    Arquivo = *escolhido;
}

std::vector<std::string> TDriverUnicodeCSV::LeCabecalhoCSV(const std::string& Arquivo) {
    // The export is Windows-1252; the names are kept as text.
    return UArquivosCSV::NomesDoCabecalho(Win1252::ToUtf8(UArquivosCSV::PrimeiraLinha(Arquivo)));
}

void TDriverUnicodeCSV::GravaSchema(const std::string& Arquivo, const std::string& Secao,
                                    const std::string& ArquivoSchema) {
    // The header is read before the ini file is touched, so an exception there leaves the old
    // section in place.
    std::vector<std::string> nomes = LeCabecalhoCSV(Arquivo);
    TIniFile ini(ArquivoSchema);
    // Without the erase, a file that shrank from 12 columns to 9 would keep the old keys F10 to
    // F12.
    ini.EraseSection(Secao);
    ini.WriteString(Secao, "ColNameHeader", "True");
    ini.WriteString(Secao, "Format", "Delimited(;)");
    ini.WriteString(Secao, "MaxScanRows", "10");
    ini.WriteString(Secao, "CharacterSet", "ANSI");
    for (size_t i = 0; i < nomes.size(); ++i) {
        // "F01", "F02", … : two digits at least, more when there are more
        // columns (a fixed buffer would cut the key short).
        std::string chave = std::to_string(i + 1);
        // For i = 8 the key goes "9", "09", "F09"; for i = 9 it is "F10", and for i = 99 it is
        // "F100".
        if (chave.size() < 2) {
            chave.insert(0, 1, '0');
        }
        chave.insert(0, 1, 'F');
        ini.WriteString(Secao, chave, nomes[i] + " Char Width 255");
    }
    ini.UpdateFile();
}

// The chosen file supplies the header and the folder, while the section and the data source are
// named after Nome: "Produtos" gives "Produtos.csv", the table that SQLProdutos reads. The schema
// is written before the data source is created and connected, so the driver finds the layout in
// place.
TSourceConnection* TDriverUnicodeCSV::AbreArquivoCSV(const std::string& Nome) {
    std::string arquivo;
    SelecionaArquivo(Nome, arquivo);
    std::error_code erro;
    std::string pasta = fs::absolute(arquivo, erro).parent_path().string();
    // GravaSchema and CriaDSNTexto get a folder that ends in a slash: "/dados" becomes "/dados/",
    // while the root "/" is left alone.
    if (pasta.empty() || pasta.back() != '/') {
        pasta += '/';
    }
    const std::string secao = Nome + ".csv";
    GravaSchema(arquivo, secao, pasta + "schema.ini");
    CriaDSNTexto(secao, pasta);
    FConexoes.push_back(ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + secao + ";"));
    // The vector holds the pointers, not the connections themselves, so this address stays valid
    // when later files make the vector grow.
    return FConexoes.back().get();
}

void TDriverUnicodeCSV::CopiaGrupos(TSourceConnection* Origem, TSQLConnection* Destino) {
    CopiaPorSQL(*Origem, *Destino, SQLGrupos, "TEstGrupo");
}

void TDriverUnicodeCSV::CopiaSubGrupos(TSourceConnection* Origem, TSQLConnection* Destino) {
    CopiaPorSQL(*Origem, *Destino, SQLSubGrupos, "TEstSubGrupo");
}

// All three files are opened before anything is registered, so cancelling any of the questions
// raises the exception with no import offered.
void TDriverUnicodeCSV::Inicializar() {
    TSourceConnection* produtos = AbreArquivoCSV("Produtos");
    TSourceConnection* clientes = AbreArquivoCSV("Clientes");
    TSourceConnection* fornecedores = AbreArquivoCSV("Fornecedores");
    AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoUnicode::ClassInfo(), produtos, SQLProdutos);
    AdicionaImplementacao(TImportClientes::ClassInfo(), TClienteUnicode::ClassInfo(), clientes, SQLClientes);
    AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorUnicode::ClassInfo(), fornecedores,
                          SQLFornecedores);
    // The routine hands its own source connection to the steps: the
    // products' one.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverUnicodeCSV::CopiaGrupos, this);
    // Registered after the groups because each sub-group refers to its group through IdGrupo.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverUnicodeCSV::CopiaSubGrupos, this);
}

// --- the readers -----------------------------------------------------------

void TProdutoUnicode::CarregaOrigem(TMemDataSet& ds) {
    // The base reader runs first, so the values set below are the ones that remain.
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    TLinhaProduto linha;
    mapaProduto().Aplica(linha, ds);
    // The map has no registration date, so the moment of the import stands in for it.
    DataCadastro = SysUtils::Now();
    CodReferencia = linha.Referencia;
    SetDescricao(linha.Descricao);
    DescComum = linha.Descricao;
    // This matches the ids made by SQLSubGrupos, where the stock-group code is also the sub-group
    // id.
    IdSubGrupo = linha.Grupo;
    SetPrecoVenda(linha.Preco);
    // The comparison is exact: a lower-case "s" or an empty column makes the product inactive.
    Ativo = linha.Ativo == "S";
    PesoLiquido = linha.PesoLiquido;
    PesoBruto = linha.PesoBruto;
    UnidadeMedida = MontaUndMedida(linha.Unidade, 1);
    GetNCM().SetCodigo(OnlyNumbers(linha.NCM));
    IdClasse = 1;
}

// Reads CPFCNPJ, so the document must be set first. With digits alone, a CPF of 11 fits the limit
// of 12 and a CNPJ of 14 does not.
bool TClienteUnicode::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 12); }

void TClienteUnicode::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    TLinhaCliente linha;
    mapaCliente().Aplica(linha, ds);
    IdCliente = linha.Codigo;
    Nome = MaiusculaSemAcentoAparado(linha.RazaoSocial);
    Fantasia = MaiusculaSemAcentoAparado(linha.Fantasia);
    // Must come before Pessoa, since EhPessoaFisica judges by the length of this field.
    CPFCNPJ = documento(linha.CNPJ, linha.CPF);
    SetRGIE(linha.IE);
    InscMunicipal = linha.InscMunicipal;
    Ativo = linha.Ativo == "S";
    Pessoa = EhPessoaFisica() ? 1 : 0;
    if (Pessoa == 1) {
        RG = ::RG(linha.RG, "", SysUtils::Now());
    }
    Contato.Nome = linha.Contato;
    Contato.FoneResidencial = OnlyNumbers(linha.Telefone);
    Contato.FoneCelular = OnlyNumbers(linha.Telefone2);
    Contato.Email = linha.Email;
    Obs = linha.Observacoes;
    indIEDest = indIEDestDoTipo(linha.TipoContribuinte);
    // The address has to be loaded before the check below, which takes the state from the
    // address's city.
    CarregaEndereco(ds);
    // The registration must be one of the state of the client's city.
    if (!DocumentosBR::ValidaIE(GetIE(), Endereco().GetCidade().UF).empty()) {
        SetRGIE("");
    }
    // A registration that survived the check overrides the type column: type "9" gave 2 above, but
    // with a registration kept it becomes 0. With no registration left, the value from the column
    // stands.
    if (!GetIE().empty()) {
        // An exempt client stays exempt: "ISENTO" is no contributor's
        // registration.
        indIEDest = SysUtils::SameText(GetIE(), "ISENTO") ? 1 : 0;
    }
}

void TClienteUnicode::CarregaEndereco(TMemDataSet& ds) {
    TLinhaEndereco linha;
    mapaEndereco().Aplica(linha, ds);
    auto endereco = TEndereco::CreateDoTipo(1);
    endereco->SetIdCidade(cidadePorNome(linha.Estado, linha.Cidade));
    endereco->Endereco = MaiusculaSemAcentoAparado(linha.Logradouro) + " " + linha.Endereco;
    endereco->Complemento = linha.Complemento;
    endereco->Bairro = MaiusculaSemAcentoAparado(linha.Bairro);
    endereco->Numero = linha.Numero;
    endereco->CEP = OnlyNumbers(linha.CEP);
    endereco->SetTelefone(OnlyNumbers(linha.Telefone));
    endereco->Celular = OnlyNumbers(linha.Telefone2);
    endereco->Email = linha.Email;
    // Ownership passes to the client's address list here; the local pointer must not be used
    // afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Fills the supplier from two maps over the same row, without calling the base reader. The
// Endereco object must already exist, as its fields are set in place.
void TFornecedorUnicode::CarregaOrigem(TMemDataSet& ds) {
    TLinhaFornecedor linha;
    mapaFornecedor().Aplica(linha, ds);
    TLinhaEndereco endereco;
    mapaEndereco().Aplica(endereco, ds);
    Endereco->IdCidade = cidadePorNome(endereco.Estado, endereco.Cidade);
    IdFornecedor = linha.Codigo;
    Nome = MaiusculaSemAcento(linha.RazaoSocial);
    // Nome has to be set first, because a supplier without a trade name takes it as Fantasia.
    Fantasia = MaiusculaSemAcento(linha.Fantasia.empty() ? Nome : linha.Fantasia);
    CPFCNPJ = documento(linha.CNPJ, linha.CPF);
    // Depends on CPFCNPJ from the line above.
    Pessoa = URegrasLeitura::TipoPessoa(CPFCNPJ) == "F" ? 1 : 0;
    RGIE = linha.IE;
    Usuario = "IMPLANTACAO";
    ContatoFone = OnlyNumbers(endereco.Telefone);
    Endereco->Telefone = ContatoFone;
    // The supplier map reads no activity column, so each supplier loaded is marked active.
    Ativo = true;
    Endereco->Endereco = MaiusculaSemAcento(endereco.Logradouro + " " + endereco.Endereco);
    // Keeps digits alone: "123-A" becomes "123" and "S/N" becomes empty, whereas the client reader
    // stores the number as written.
    Endereco->Numero = OnlyNumbers(endereco.Numero);
    Endereco->Bairro = RemoveAccents(endereco.Bairro);
    Endereco->CEP = OnlyNumbers(endereco.CEP);
    // The second phone goes to the fax here, while for a client it is the mobile number.
    Endereco->Fax = OnlyNumbers(endereco.Telefone2);
    Endereco->Email = SysUtils::LowerCase(RemoveAccents(endereco.Email));
}
