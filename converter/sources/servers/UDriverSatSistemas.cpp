/*
 * Reads suppliers, groups, sub-groups, brands, products, clients, payables and receivables out of
 * an Access database. Column maps registered at load time do the plain copying from row to field.
 * Where a value depends on several columns, a map first fills a small row structure, and the
 * reader then works out the final fields from it. Inicializar opens the database and pairs each
 * import with its reader and query. Payables and receivables become documents with a single
 * instalment, whose paid and pending amounts are worked out here.
 */
#include "converter/sources/servers/UDriverSatSistemas.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UOrigemAccess.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <optional>

using namespace UMapaLeitura;

const char* const TDriverSatSistemas::PastaInicial = "C:\\Vorn\\Dados\\Importar\\tmp";
// A label and a file mask separated by a bar, the usual form of a Windows file dialog filter.
const char* const TDriverSatSistemas::Filtro = "Access|*.mdb";
const char* const TDriverSatSistemas::SQLFornecedores =
    "SELECT Codigo, Data_Cadastro, Descricao, Razao_Social, Fone, CNPJ_CPF, Endereco, Bairro, Inscricao_Estadual, "
    "Numero, Cep, Cidade, Uf, Fantasia, Observacao FROM Fornecedor ORDER BY Codigo ";
// The groups are gathered from the products, so one that no product uses is not imported. The LEFT
// JOIN keeps a number missing from GrupoProdutos, with a null description that the group map
// replaces.
const char* const TDriverSatSistemas::SQLGrupos =
    "SELECT DISTINCT p.Grupo, g.Descricao FROM Produtos p LEFT JOIN GrupoProdutos g ON (g.Codigo=p.Grupo)";
// A sub-group has room for one parent, so the lowest group among its products is taken: a
// sub-group used under groups 3 and 7 goes under 3. Grouping by number and description is what
// allows the min.
const char* const TDriverSatSistemas::SQLSubGrupos =
    "SELECT DISTINCT p.SubGrupo, s.Descricao, min(p.Grupo) AS Grupo FROM Produtos p LEFT JOIN SubGrupo s ON "
    "(s.Codigo=p.SubGrupo) group by p.SubGrupo, s.Descricao";
// Brands are gathered from the products as the groups are, and a number without a row in Marcas is
// kept with a null description.
const char* const TDriverSatSistemas::SQLMarcas =
    "SELECT DISTINCT p.Marca AS Codigo, m.Descricao FROM Produtos p LEFT JOIN Marcas m ON (m.Codigo=p.Marca)";
const char* const TDriverSatSistemas::SQLProdutos =
    "SELECT Codigo, Descricao, Caracteristicas, InformacoesAdicionaisNFE, Numero, Situacao, Unidade, UnidadeCompra, "
    "Entradas, CodigoEANTrib, Referencia, MultiplasEmbalagens, Condicional, Vendas, Entradas_Mov, Saidas_Mov, "
    "PrecoVenda, PrecoCompra, PrecoCusto, PrecoCustoFinal, DataUltimaVenda, DataUltimaCompra, EntradasNFE, "
    "SaidasNFCe, PrecoAtacado, EstqAtualNFE, EstqAtualNFExATUAL, EstqBloqueado, EstqAtual, QtdUltimaVenda, "
    "ValorUltimaVenda, CodigoFornUltimaCompra, ValorUltimaCompra, Foto, CodigoNCM, CodigoCST, CodigoICMSSN, "
    "CodigoPIS, CodigoCOFINS, CodigoIPI, Grupo, SubGrupo, Marca, Numero, Numero1, Numero2, Numero3, Numero4, "
    "Numero5, Fornecedor FROM Produtos ORDER BY Codigo ";
// Names with spaces are bracketed for Access here, but the maps ask for them without brackets, as
// in "Tipo pessoa". A renamed column has to change in both places.
const char* const TDriverSatSistemas::SQLClientes =
    "SELECT Codigo, descricao, fantasia, [Estado civil], Observacao, [Data Nascimento], foto, assinatura, "
    "[Tipo pessoa], [rg ou inscricao estadual], endereco, bairro, numero, cep, complemento, cidade, estado, fax, "
    "celular, email, contato, bloqueado, DataCad, [cpf ou cgc], fone FROM Clientes ORDER BY Codigo ";
const char* const TDriverSatSistemas::SQLPagar = "SELECT * FROM ContasPagar";
// Comparing null with 0 is not true, so rows with no client at all are dropped as well as those of
// client 0.
const char* const TDriverSatSistemas::SQLReceber = "SELECT * FROM ContasReceber WHERE Cliente<>0";

namespace {

using UFornecedorVorn::TFornecedorBase;

// A date kept no earlier than 10 January 2000; none gives that day.
TDateTime dataMinima(const Variant& valor) { return DataMinima(Data(valor).value_or(TDateTime())); }

// One number fills two fields: supplier 12 gets the id 12 and the registration text "12".
void codigoFornecedor(TFornecedorSatSistemas& f, int codigo) {
    f.IdFornecedor = codigo;
    f.Matricula = std::to_string(codigo);
}

const TMapaLeitura<TFornecedorSatSistemas>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorSatSistemas> mapa{
        Campo("Codigo", &codigoFornecedor, Inteiro),
        Campo("Descricao", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("Fantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CNPJ_CPF", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("Inscricao_Estadual", &TFornecedorBase::RGIE, SoDigitos),
        Campo("Data_Cadastro", &TFornecedorBase::DataCadastro, dataMinima),
    };
    return mapa;
}

void cidadePorCEP(TEndereco& e, std::string cep) { e.AtribuiCidade(*CidadePorCEP(cep)); }

// The address of a supplier: the city first, whose id and CEP it takes.
const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Cep", &cidadePorCEP, CEPOuPadrao),
        Campo("Endereco", &TEndereco::Endereco, TextoOuNaoInformado),
        Campo("Numero", &TEndereco::Numero, NumeroOuSN),
        Campo("Bairro", &TEndereco::Bairro, BairroOuCentro),
        Campo("Fone", &TEndereco::Telefone, SoDigitos),
    };
    return mapa;
}

// The LEFT JOINs give no description for a number missing from its own table, and this text stands
// in so that the record still has a name.
std::string semDescricao(std::string_view texto) { return IfEmpty(texto, "SEM DESCRICAO"); }
// Same rule as for groups, with a different text for brands.
std::string marcaSemDescricao(std::string_view texto) { return IfEmpty(texto, "MARCA"); }

const TMapaLeitura<TGrupoSatSistemas>& mapaGrupo() {
    static const TMapaLeitura<TGrupoSatSistemas> mapa{
        Campo("Grupo", &UGrupoProdutoVorn::TGrupo::IdGrupo),
        Campo("Descricao", &UGrupoProdutoVorn::TGrupo::Descricao, semDescricao),
    };
    return mapa;
}

// Grupo is the parent chosen by the min in SQLSubGrupos, not a column of the sub-group table.
const TMapaLeitura<TSubGrupoSatSistemas>& mapaSubGrupo() {
    static const TMapaLeitura<TSubGrupoSatSistemas> mapa{
        Campo("SubGrupo", &UGrupoProdutoVorn::TSubGrupo::IdSubGrupo),
        Campo("Grupo", &UGrupoProdutoVorn::TSubGrupo::IdGrupo),
        Campo("Descricao", &UGrupoProdutoVorn::TSubGrupo::Descricao, semDescricao),
    };
    return mapa;
}

const TMapaLeitura<TMarcaSatSistemas>& mapaMarca() {
    static const TMapaLeitura<TMarcaSatSistemas> mapa{
        Campo("Codigo", &UMarcaVorn::TMarca::IdMarca),
        Campo("Descricao", &UMarcaVorn::TMarca::Descricao, marcaSemDescricao),
    };
    return mapa;
}

using TProdutoVorn = UProdutoVorn::TProduto;

// What the product row gives that other columns decide.
struct TLinhaProdutoSat {
    int Codigo = 0;
    std::string Descricao;
    std::string CodigoEAN;
    // Kept trimmed but otherwise as the source wrote it, because the reader uses it twice: to
    // build the target's unit and to decide whether the product is sold in fractions.
    std::string Unidade;
    std::string NCM;
    // Slot 0 holds Numero and slots 1 to 5 hold Numero1 to Numero5.
    std::string Numeros[6];
    // Optional so that a row without a purchase can be told from one with a date; the reader then
    // leaves DataCadastro alone.
    std::optional<TDateTime> UltimaCompra;
    Currency Custo;
    Currency Estoque;
};
using LP = TLinhaProdutoSat;

// The slot is a template argument because a map entry takes a plain function with no room for an
// index. N has to stay within 0 to 5, the size of Numeros.
template <int N>
void numero(LP& l, std::string texto) {
    l.Numeros[N] = std::move(texto);
}

const TMapaLeitura<LP>& mapaLinhaProduto() {
    // These values go to a row structure and not to the product, since the reader still has to
    // combine, cut or replace them.
    static const TMapaLeitura<LP> mapa{
        Campo("Codigo", &LP::Codigo),
        Campo("Descricao", &LP::Descricao),
        Campo("CodigoEANTrib", &LP::CodigoEAN, Aparado),
        Campo("Unidade", &LP::Unidade, Aparado),
        Campo("CodigoNCM", &LP::NCM, Aparado),
        Campo("Numero", &numero<0>, Texto),
        Campo("Numero1", &numero<1>, Texto),
        Campo("Numero2", &numero<2>, Texto),
        Campo("Numero3", &numero<3>, Texto),
        Campo("Numero4", &numero<4>, Texto),
        Campo("Numero5", &numero<5>, Texto),
        Campo("DataUltimaCompra", &LP::UltimaCompra, Data),
        Campo("PrecoCustoFinal", &LP::Custo),
        Campo("EstqAtual", &LP::Estoque),
    };
    return mapa;
}

const TMapaLeitura<TProdutoSatSistemas>& mapaProduto() {
    // Columns that need nothing from the rest of the row go directly to the product. The price
    // passes through its setter, the others are stored in fields.
    static const TMapaLeitura<TProdutoSatSistemas> mapa{
        Campo("Referencia", &TProdutoVorn::CodReferencia),
        Campo("PrecoVenda", &TProdutoVorn::SetPrecoVenda, ULeitoresComuns::Dinheiro),
        Campo("SubGrupo", &TProdutoVorn::IdSubGrupo),
        Campo("Marca", &TProdutoVorn::IdMarca),
        Campo("Fornecedor", &TProdutoVorn::IdFornecedor),
    };
    return mapa;
}

// What the client row gives that other columns decide.
struct TLinhaClienteSat {
    std::string Descricao;
    std::string Fantasia;
    std::string TipoPessoa;
    std::string RG;
    std::string EstadoCivil;
    TDateTime Nascimento;
};
using LC = TLinhaClienteSat;

const TMapaLeitura<LC>& mapaLinhaCliente() {
    // The two names may stand in for each other, and the person type decides whether the RG, birth
    // date and marital status are used at all, so none of these can go straight to the client.
    static const TMapaLeitura<LC> mapa{
        Campo("descricao", &LC::Descricao),
        Campo("fantasia", &LC::Fantasia),
        Campo("Tipo pessoa", &LC::TipoPessoa),
        Campo("rg ou inscricao estadual", &LC::RG, SoDigitos),
        Campo("Estado civil", &LC::EstadoCivil),
        Campo("Data Nascimento", &LC::Nascimento, dataMinima),
    };
    return mapa;
}

void codigoCliente(TClienteSatSistemas& c, int codigo) {
    c.IdCliente = codigo;
    c.Matricula = std::to_string(codigo);
}

const TMapaLeitura<TClienteSatSistemas>& mapaCliente() {
    static const TMapaLeitura<TClienteSatSistemas> mapa{
        Campo("Codigo", &codigoCliente, Inteiro),
        Campo("cpf ou cgc", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("DataCad", &::TCliente::DataCadastro, dataMinima),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    // The phone, e-mail and mobile columns are read again by the address map: the client holds
    // them both in its contact and in its address.
    static const TMapaLeitura<TContato> mapa{
        Campo("contato", &TContato::Nome, Aparado),
        Campo("fone", &TContato::FoneResidencial, SoDigitos),
        Campo("email", &TContato::Email, Aparado),
        Campo("celular", &TContato::FoneCelular, SoDigitos),
    };
    return mapa;
}

// The city is the first whose CEP is the address's, by its id alone.
void cepECidade(TEndereco& e, std::string cep) {
    // The lookup has to come before the next line, which moves the text out of cep.
    e.IdCidade = IdCidadePorCEP(cep);
    e.CEP = std::move(cep);
}

// Two columns that end up in the single Complemento field of the address, held here until both are
// known.
struct TComplementoSat {
    std::string Observacao;
    std::string Complemento;
};

const TMapaLeitura<TEndereco>& mapaEnderecoCliente() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("endereco", &TEndereco::Endereco, TextoOuNaoInformado),
        Campo("bairro", &TEndereco::Bairro, TextoOuNaoInformado),
        Campo("cep", &cepECidade, CEPOuPadrao),
        Campo("email", &TEndereco::Email),
        Campo("numero", &TEndereco::Numero, NumeroOuSN),
        Campo("fone", &TEndereco::Telefone, SoDigitos),
        Campo("celular", &TEndereco::Celular, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TComplementoSat>& mapaComplemento() {
    static const TMapaLeitura<TComplementoSat> mapa{
        Campo("Observacao", &TComplementoSat::Observacao),
        Campo("complemento", &TComplementoSat::Complemento, Aparado),
    };
    return mapa;
}

// What a payable row gives of its instalment and type.
struct TLinhaPagarSat {
    // The source's own type number, which TipoDocumento translates. A missing one is read as 0 and
    // so falls into the default type.
    int Tipo = 0;
    TDateTime Vencimento;
    Currency ValorPag;
};

const TMapaLeitura<TContaPagarSatSistemas>& mapaPagar() {
    // Valor is the full amount of the document; the instalment's pending amount is later taken
    // from it, so this map has to be applied before the instalment is made.
    static const TMapaLeitura<TContaPagarSatSistemas> mapa{
        Campo("Fornecedor", &TContaPagar::IdFornecedor),
        Campo("NumeroDocumento", &TContaPagar::Documento, MaiusculaSemAcento),
        Campo("Obs", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("Emissao", &TContaPagar::Emissao),
        Campo("Valor", &TContaPagar::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaPagarSat>& mapaLinhaPagar() {
    static const TMapaLeitura<TLinhaPagarSat> mapa{
        Campo("TipoDocumento", &TLinhaPagarSat::Tipo, InteiroOuZero),
        Campo("Vencimento", &TLinhaPagarSat::Vencimento),
        Campo("ValorPag", &TLinhaPagarSat::ValorPag),
    };
    return mapa;
}

using TDocumento = ::TContaReceber;

const TMapaLeitura<TContaReceberSatSistemas>& mapaReceber() {
    // IdCliente read here is also the key by which the reader finds the client's name for the
    // instalment.
    static const TMapaLeitura<TContaReceberSatSistemas> mapa{
        Campo("Cliente", &TDocumento::IdCliente),
        Campo("NumeroDocumento", &TDocumento::Documento),
        Campo("Obs", &TDocumento::Complemento),
        Campo("Emissao", &TDocumento::Emissao),
        Campo("Valor", &TDocumento::Valor),
    };
    return mapa;
}

// The part of a receivable row that describes its instalment. Situacao decides whether ValorPag is
// used or the document counts as settled in full.
struct TLinhaReceberSat {
    TDateTime Vencimento;
    TDateTime DataPag;
    std::string Situacao;
    Currency ValorPag;
};

const TMapaLeitura<TLinhaReceberSat>& mapaLinhaReceber() {
    static const TMapaLeitura<TLinhaReceberSat> mapa{
        Campo("Vencimento", &TLinhaReceberSat::Vencimento),
        Campo("DataPag", &TLinhaReceberSat::DataPag),
        Campo("Situacao", &TLinhaReceberSat::Situacao),
        Campo("ValorPag", &TLinhaReceberSat::ValorPag),
    };
    return mapa;
}

// Runs while the program loads, before an import can ask for a map. The calls are chained with &&,
// so a registration that returned false would stop those after it. Maps for row structures,
// contacts and addresses are listed under the class of the reader that applies them.
[[maybe_unused]] const bool kMapas =
    Registra(TFornecedorSatSistemas::ClassInfo(), mapaFornecedor()) &&
    Registra(TFornecedorSatSistemas::ClassInfo(), mapaEnderecoFornecedor()) &&
    Registra(TGrupoSatSistemas::ClassInfo(), mapaGrupo()) && Registra(TSubGrupoSatSistemas::ClassInfo(), mapaSubGrupo()) &&
    Registra(TMarcaSatSistemas::ClassInfo(), mapaMarca()) &&
    Registra(TProdutoSatSistemas::ClassInfo(), mapaLinhaProduto()) &&
    Registra(TProdutoSatSistemas::ClassInfo(), mapaProduto()) &&
    Registra(TClienteSatSistemas::ClassInfo(), mapaLinhaCliente()) &&
    Registra(TClienteSatSistemas::ClassInfo(), mapaCliente()) && Registra(TClienteSatSistemas::ClassInfo(), mapaContato()) &&
    Registra(TClienteSatSistemas::ClassInfo(), mapaEnderecoCliente()) &&
    Registra(TClienteSatSistemas::ClassInfo(), mapaComplemento()) &&
    Registra(TContaPagarSatSistemas::ClassInfo(), mapaPagar()) &&
    Registra(TContaPagarSatSistemas::ClassInfo(), mapaLinhaPagar()) &&
    Registra(TContaReceberSatSistemas::ClassInfo(), mapaReceber()) &&
    Registra(TContaReceberSatSistemas::ClassInfo(), mapaLinhaReceber());

}  // namespace

TDriverSatSistemas::TDriverSatSistemas() = default;

TDriverSatSistemas::~TDriverSatSistemas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao frees the connection after this body, and the base is destroyed later still, so its
    // pointer is dropped here.
    Conexao = nullptr;
}

void TDriverSatSistemas::Inicializar() {
    FConexao = UOrigemAccess::Abre(*this, PastaInicial, Filtro);
    // The driver keeps ownership in FConexao; the base gets a plain pointer that is valid as long
    // as the driver holds that connection.
    Conexao = FConexao.get();
    // Records stand in the list ahead of those that refer to them: groups before sub-groups,
    // suppliers, sub-groups and brands before products, suppliers before payables, clients before
    // receivables. Keep that order when adding an import.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorSatSistemas::ClassInfo(), SQLFornecedores},
        {TImportGrupos::ClassInfo(), TGrupoSatSistemas::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoSatSistemas::ClassInfo(), SQLSubGrupos},
        {TImportMarcas::ClassInfo(), TMarcaSatSistemas::ClassInfo(), SQLMarcas},
        {TImportProdutos::ClassInfo(), TProdutoSatSistemas::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteSatSistemas::ClassInfo(), SQLClientes},
        {TImportPagar::ClassInfo(), TContaPagarSatSistemas::ClassInfo(), SQLPagar},
        {TImportReceber::ClassInfo(), TContaReceberSatSistemas::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}

void TFornecedorSatSistemas::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // Decided from the digits the map has just stored, so it cannot move above the map: 1 is a
    // natural person and 0 a company.
    Pessoa = EhCPF(CPFCNPJ) ? 1 : 0;
    // The fields from here to Usuario are not covered by the maps, so they get fixed or empty
    // values explicitly.
    OrgaoExpedidor.clear();
    ContatoFone.clear();
    Obs.clear();
    Contato = "NÃO INFORMADO";
    DiaEspecifico = 0;
    Usuario = "IMPORTACAO";
    CarregaEndereco(ds);
}

void TFornecedorSatSistemas::CarregaEndereco(TMemDataSet& ds) {
    // The address object already belongs to the supplier and is filled in place, unlike the
    // client's, which is created and added to a list.
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    Endereco->Complemento.clear();
    Endereco->Fax.clear();
    Endereco->HomePage.clear();
    Endereco->Email.clear();
}

void TGrupoSatSistemas::CarregaOrigem(TMemDataSet& ds) {
    // The base reader goes first so that the number and description from the row are the values
    // that remain; the sub-group and brand readers follow the same order.
    UGrupoProdutoVorn::TGrupo::CarregaOrigem(ds);
    mapaGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TSubGrupoSatSistemas::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TSubGrupo::CarregaOrigem(ds);
    mapaSubGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TMarcaSatSistemas::CarregaOrigem(TMemDataSet& ds) {
    UMarcaVorn::TMarca::CarregaOrigem(ds);
    mapaMarca().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

// Reduces a code to eight digits at most: "6109.10.00" gives "61091000", and a longer run of
// digits is cut after the eighth. A text without digits gets the fixed code, and "00" is widened
// to eight zeros. Other short codes pass as they are, so "6109" stays "6109".
std::string TProdutoSatSistemas::CodigoNCM(std::string_view codigo) {
    // The first eight digits, as the NCM record's GetCodigoNCM reads them.
    std::string oito = SysUtils::Copy(OnlyNumbers(SysUtils::Trim(codigo)), 1, 8);
    if (oito.empty()) {
        return "61119090";
    }
    return oito == "00" ? "00000000" : oito;
}

void TProdutoSatSistemas::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    // A new structure for every row, so nothing from the previous product can leak into a column
    // that this one lacks.
    LP linha;
    mapaLinhaProduto().Aplica(linha, ds);
    mapaProduto().Aplica(*this, ds);
    SetIdProduto(linha.Codigo);
    Matricula = std::to_string(linha.Codigo);
    // The text is cleaned before it is cut, so surrounding blanks do not use up the 50 places. The
    // empty test comes last and therefore also catches a description made only of blanks.
    std::string descricao = Utf8::Left(MaiusculaSemAcentoAparado(linha.Descricao), 50);
    SetDescricao(descricao.empty() ? "PRODUTO SEM DESCRICAO" : descricao);
    // The product's code goes along with the EAN so that a barcode can still be made from it when
    // the row has none to use.
    SetCodBarras(URegrasLeitura::CodigoDeBarrasOuInterno(linha.CodigoEAN, linha.Codigo));
    // The source's final cost serves for all three costs: 12.50 is stored as replacement, factory
    // and invoice cost alike.
    CustoReposicao = CustoFabrica = CustoNota = linha.Custo.ToDouble();
    // The date of the last purchase is used as the registration date; without one, the value
    // already in the product stays.
    if (linha.UltimaCompra) {
        DataCadastro = *linha.UltimaCompra;
    }
    GetNCM().SetCodigo(CodigoNCM(linha.NCM));
    // All six entries are added in column order, empty ones included.
    for (const std::string& n : linha.Numeros) {
        Aplicacao().Add(n);
    }
    UnidadeMedida = MontaUndMedida(linha.Unidade, 1);
    SetUnidade(UnidadeMedida);
    ULeitoresComuns::ValoresSemColuna(*this);
    // Tests the unit as the source wrote it, not the converted one. The match is exact: "KG" and
    // "MT" give true, while "UN" or a lower-case "kg" gives false.
    Fracionado = linha.Unidade == "KG" || linha.Unidade == "MT";
    FEstoque = linha.Estoque;
}

void TClienteSatSistemas::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    LC linha;
    mapaLinhaCliente().Aplica(linha, ds);
    // Each name is given the other as its second choice. Both are read from the row structure, so
    // the result of the first line does not affect the second.
    Nome = NomeOuPadrao(linha.Descricao, linha.Fantasia);
    Fantasia = NomeOuPadrao(linha.Fantasia, linha.Descricao);
    // The text must match exactly, accent included. Anything else, an empty type too, makes the
    // client a company.
    Pessoa = linha.TipoPessoa == "Pessoa Física" ? 1 : 0;
    if (Pessoa == 1) {
        RG = ::RG(linha.RG, "", SysUtils::Now());
        // Held by reference so that the assignments reach the client's own detail record and not a
        // copy.
        TPessoaFisica& pf = Detalhe<TPessoaFisica>();
        pf.Nascimento = linha.Nascimento;
        // The query brings no column for this, so every natural person gets the same value.
        pf.Sexo = "M";
        pf.EstadoCivil = EstadoCivilOuOutros(linha.EstadoCivil);
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClienteSatSistemas::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEnderecoCliente().Aplica(*endereco, ds);
    TComplementoSat complemento;
    mapaComplemento().Aplica(complemento, ds);
    // The note comes first and the complement follows after a comma: "FUNDOS" and "AP 12" give
    // "FUNDOS, AP 12". With no complement the note stands alone, without a trailing comma.
    endereco->Complemento = complemento.Observacao;
    if (!complemento.Complemento.empty()) {
        endereco->Complemento += ", " + complemento.Complemento;
    }
    // Ownership passes to the client's list, so the address must be complete by this point; the
    // local pointer is empty afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Translates the source's document type to the target's: 2 becomes 3, 1 becomes 2, and every other
// number, 0 included, becomes 1.
int TContaPagarSatSistemas::TipoDocumento(int tipo) {
    switch (tipo) {
        case 2: return 3;
        case 1: return 2;
        default: return 1;
    }
}

void TContaPagarSatSistemas::LoadFromDataSet(TMemDataSet& ds) {
    mapaPagar().Aplica(*this, ds);
    TLinhaPagarSat linha;
    mapaLinhaPagar().Aplica(linha, ds);
    UPagarImportado::Importada(*this);
    IdTipo = TipoDocumento(linha.Tipo);
    // The document's own paid amount stays at zero; what was paid is recorded on the instalment
    // below.
    Pago = Currency();
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, linha.Vencimento);
    // The payment is split on the instalment: a document of 100.00 with 30.00 paid has 30.00
    // written off and 70.00 pending, and one paid in full has 0 pending.
    parcela->ValorBaixado = linha.ValorPag;
    parcela->ValorPendente = Valor - linha.ValorPag;
    Parcelas().Adiciona(std::move(parcela));
}

// A lookup by id made for each receivable as it is read, because the source row carries the
// client's number and not the name.
std::string TContaReceberSatSistemas::NomeCliente(int32_t idCliente) {
    return UReceberImportado::NomeCliente(idCliente);
}

void TContaReceberSatSistemas::LoadFromDataSet(TMemDataSet& ds) {
    mapaReceber().Aplica(*this, ds);
    TLinhaReceberSat linha;
    mapaLinhaReceber().Aplica(linha, ds);
    QtdeParcela = 1;
    Origem = "IMP";
    // Needs the document map applied first, since both the document passed in and the IdCliente
    // used for the name come from it.
    auto parcela = UReceberImportado::ParcelaUnica(*this, linha.Vencimento, linha.DataPag, NomeCliente(IdCliente));
    // "B" counts as settled in full whatever ValorPag says: a document of 80.00 with ValorPag 0
    // gets 80.00 written off and nothing pending. In any other state ValorPag is trusted, so 30.00
    // paid leaves 50.00 pending.
    if (linha.Situacao == "B") {
        parcela->ValorBaixado = Valor;
        parcela->ValorPendente = Currency();
    } else {
        parcela->ValorBaixado = linha.ValorPag;
        parcela->ValorPendente = Valor - linha.ValorPag;
    }
    // The instalment is handed over with its amounts already set; the local pointer is empty after
    // this call.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}
