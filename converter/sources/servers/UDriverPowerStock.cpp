/*
 * Reads brands, sub-groups, products and clients from MySQL rows through column maps, each pairing
 * a column with a field or setter and a converter. The maps are registered while the program
 * loads, under the class of the reader that uses them; Inicializar then pairs those readers with
 * their queries. When a row is read, the reader applies its map to itself, and a client also
 * applies one to its contact and one to a new address.
 */
#include "converter/sources/servers/UDriverPowerStock.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemMySQL.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCodigoEAN.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

const char* const TDriverPowerStock::Secao = "sti3database";
const char* const TDriverPowerStock::SQLMarcas = "SELECT Codigo, Descricao FROM marcas";
const char* const TDriverPowerStock::SQLSubGrupos = "SELECT codigo, descricao FROM grupos";
// The LEFT JOIN keeps a product without a stock row, with null prices. A product with several
// stock rows comes out once for each of them.
const char* const TDriverPowerStock::SQLProdutos =
    " SELECT pdt.codPro, pdt.descricao, pdt.codGrupo, pdt.codMarca, pdt.unidade, pdt.alterarValorNaVenda, "
    "pdt.observacoes, pdt.codigoCEST, pdt.dataCadastro, est.quantidade, est.precoAVista, est.precoCusto FROM "
    "produtos pdt LEFT JOIN estoque est on (pdt.codPro = est.codProd) order by pdt.codpro";
// The city is joined just for cidCodigo, the code the address looks its city up by; a client whose
// city is not found stays in the result with a null code.
const char* const TDriverPowerStock::SQLClientes =
    "SELECT Cli.codigo_cliente, Cli.nome, Cli.logradouro, Cli.numero, Cli.complemento, Cli.bairro, Cli.cnpj_cpf, "
    "Cli.insc_rg, Cli.fantasia,Cli.fone, Cli.celular, Cli.codGrupo, Cli.inativo, produtorRural, Cli.inscMunicipal, "
    "cid.cidCodigo, Cli.DataCadastro, Cli.Cep FROM clientes Cli LEFT JOIN cidades cid on (Cli.codCidade = "
    "cid.idCidades)";

namespace {

// --- brands and sub-groups ---------------------------------------------------

const TMapaLeitura<TMarcaProdutoPowerStock>& mapaMarca() {
    using M = UMarcaVorn::TMarca;
    // A local static is built on the first call, so the registration at load time and every later
    // row share one map that lives until the program ends.
    static const TMapaLeitura<TMarcaProdutoPowerStock> mapa{
        Campo("Codigo", &M::IdMarca, Inteiro),
        Campo("Descricao", &M::Descricao, Texto),
    };
    return mapa;
}

const TMapaLeitura<TSubGrupoProdutoPowerStock>& mapaSubGrupo() {
    using S = UGrupoProdutoVorn::TSubGrupo;
    static const TMapaLeitura<TSubGrupoProdutoPowerStock> mapa{
        Campo("codigo", &S::IdSubGrupo, Inteiro),
        Campo("descricao", &S::Descricao, Texto),
    };
    return mapa;
}

// --- products ------------------------------------------------------------------

// The code is the product's id, its reference and the seed of its barcode.
void codigo(TProdutoVorn& produto, int codigo) {
    produto.SetIdProduto(codigo);
    produto.CodReferencia = SysUtils::IntToStr(codigo);
    produto.SetCodBarras(GerarCodigoBarrasInterno(SysUtils::IntToStr(codigo)));
}

// Units go through MontaUndMedida with a quantity of 1 before the setter sees them, so the source
// text is never stored as it came.
void unidade(TProdutoVorn& produto, std::string texto) { produto.SetUnidade(MontaUndMedida(texto, 1)); }

void descricao(TProdutoVorn& produto, std::string texto) { produto.SetDescricao(SysUtils::Trim(texto)); }

// Null is settled before the conversion and counts as no: null gives false, 0 gives false, 1 gives
// true and 2 gives false.
bool igualA1(const Variant& valor) { return !valor.IsNull() && Inteiro(valor) == 1; }

const TMapaLeitura<TProdutoPowerStock>& mapaProduto() {
    using namespace UValoresServidor;
    // The code, description and unit go through the functions above because one column there feeds
    // several fields or needs reshaping; most other columns land straight in a field of the base
    // product.
    static const TMapaLeitura<TProdutoPowerStock> mapa{
        Campo("codPro", &codigo, Inteiro),
        Campo("descricao", &descricao, Texto),
        Campo("unidade", &unidade, Texto),
        Campo("codigoCEST", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("dataCadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("codGrupo", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("codMarca", &TProdutoVorn::IdMarca, Inteiro),
        Campo("alterarValorNaVenda", &TProdutoVorn::PrecoLivre, igualA1),
        Campo("precoAVista", &PrecoVenda, Moeda),
        Campo("precoCusto", &CustoReposicao, Moeda),
    };
    return mapa;
}

// --- clients ---------------------------------------------------------------------

void codigoCliente(::TCliente& cliente, int codigo) {
    // One number fills two fields: client 57 gets the id 57 and the registration text "57".
    cliente.IdCliente = codigo;
    cliente.Matricula = SysUtils::IntToStr(codigo);
}

const TMapaLeitura<TClientePowerStock>& mapaCliente() {
    using C = ::TCliente;
    // The document is stored as digits only, which EhPessoaFisica depends on when it judges it by
    // length.
    static const TMapaLeitura<TClientePowerStock> mapa{
        Campo("codigo_cliente", &codigoCliente, Inteiro),
        Campo("cnpj_cpf", &C::CPFCNPJ, SoDigitos),
        Campo("insc_rg", &C::RG, UValoresServidor::Identidade),
        Campo("nome", &C::Nome, UValoresServidor::NomeOuNaoInformado),
        Campo("fantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DataCadastro", &C::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    // This map fills the contact inside the client, not the client itself, so it needs a map of
    // its own type although the column comes from the same row.
    static const TMapaLeitura<TContato> mapa{Campo("fone", &TContato::FoneResidencial, SoDigitos)};
    return mapa;
}

// The city of the IBGE code, whose CEP replaces the row's: an unknown code
// leaves city 0 and an empty CEP.
void cidade(TEndereco& endereco, std::string codigo) { endereco.SetCidade(URegrasLeitura::CidadePorIBGE(codigo)); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    // Cep stands before cidCodigo because the city's CEP has to replace the one from the row; keep
    // that order when adding columns.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("logradouro", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("numero", &TEndereco::Numero, Texto),
        Campo("bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("Cep", &TEndereco::CEP, Texto),
        Campo("cidCodigo", &cidade, Texto),
        Campo("complemento", &TEndereco::Complemento, Texto),
    };
    return mapa;
}

// The client class is registered three times, since its reader takes fields for the client, the
// contact and the address out of one row. A new map applied by a reader belongs in this list too.
bool registraMapas() {
    Registra(TMarcaProdutoPowerStock::ClassInfo(), mapaMarca());
    Registra(TSubGrupoProdutoPowerStock::ClassInfo(), mapaSubGrupo());
    Registra(TProdutoPowerStock::ClassInfo(), mapaProduto());
    Registra(TClientePowerStock::ClassInfo(), mapaCliente());
    Registra(TClientePowerStock::ClassInfo(), mapaContato());
    Registra(TClientePowerStock::ClassInfo(), mapaEndereco());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

TDriverPowerStock::TDriverPowerStock() = default;

TDriverPowerStock::~TDriverPowerStock() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base part of the object is destroyed after FConexao has freed the connection, so its
    // pointer must not outlive it.
    Conexao = nullptr;
}

void TDriverPowerStock::Inicializar() {
    FConexao = UOrigemMySQL::Abre(*this, Secao);
    // Without a connection the driver leaves Conexao untouched and the list of imports empty.
    if (!FConexao) {
        return;
    }
    Conexao = FConexao.get();
    // Brands and sub-groups come ahead of the products, which refer to both by number. The table
    // is built once and reused if the driver starts again.
    static const TImportacao importacoes[] = {
        {TImportMarcas::ClassInfo(), TMarcaProdutoPowerStock::ClassInfo(), SQLMarcas},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoPowerStock::ClassInfo(), SQLSubGrupos},
        {TImportProdutos::ClassInfo(), TProdutoPowerStock::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClientePowerStock::ClassInfo(), SQLClientes},
    };
    AdicionaImportacoes(importacoes);
}

void TMarcaProdutoPowerStock::CarregaOrigem(TMemDataSet& ds) { mapaMarca().Aplica(*this, ds); }

void TSubGrupoProdutoPowerStock::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TSubGrupo::CarregaOrigem(ds);
    mapaSubGrupo().Aplica(*this, ds);
    // The source query gives a single level of groups with no parent, so the parent is fixed here:
    // source group 8 becomes sub-group 8 of group 1.
    IdGrupo = 1;
    Usuario = "IMPORTACAO";
}

void TProdutoPowerStock::CarregaOrigem(TMemDataSet& ds) {
    // The base reader runs first so that the values from the row, applied next, are the ones that
    // remain.
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

// The second argument is the longest length still taken as a person: an 11-digit CPF gives true, a
// 14-digit CNPJ gives false.
bool TClientePowerStock::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }

void TClientePowerStock::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // This must follow the client map, which stores the CPFCNPJ that the test reads.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClientePowerStock::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // The list takes over the address, and the local pointer is empty afterwards. Each call adds
    // one more address, so a row should load it once.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
