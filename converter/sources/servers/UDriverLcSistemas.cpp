/*
 * Turns the rows of a MySQL source into target clients, suppliers, receivables and products. Each
 * query names its columns, a static map ties those names to fields or setter functions with a
 * conversion, and a reader's load method applies its maps to itself, or to a small struct when
 * several columns decide one value. Inicializar opens the connection and pairs each import with
 * its reader and query, and it hooks the category copy in front of the products, which refer to
 * categories by id. A column renamed in a query has to be renamed in its map too.
 */
#include "converter/sources/servers/UDriverLcSistemas.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemMySQL.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DocumentosBR.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

const char* const TDriverLcSistemas::Secao = "lc_sistemas";
// The left joins keep a client that has no city or state row; codigocidade or uf is then NULL.
const char* const TDriverLcSistemas::SQLClientes =
    "SELECT CLI.ID, CLI.CPF_CNPJ, CLI.IE, CLI.NOME, CLI.RG, CLI.RAZAO_SOCIAL, CID.codigocidade, Es.uf, "
    "CLI.ENDERECO, CLI.NUMERO, CLI.REFERENCIA, CLI.CEP, CLI.BAIRRO, CLI.TELEFONE, CLI.TEL_COMERCIAL, CLI.FAX, "
    "CLI.OBS, CLI.ATIVO, CLI.TIPO, CLI.REFERENCIAS, CLI.EMISSAO, CLI.ORGAO, CLI.DATA_CADASTRO FROM cliente CLI "
    "LEFT JOIN cidades CID ON (CLI.id_cidade = CID.id) LEFT JOIN estados Es ON (CLI.id_estados_conj = Es.id)";
const char* const TDriverLcSistemas::SQLFornecedores =
    "SELECT Fon.ID, Fon.cnpj_cpf, Fon.IE, Fon.NOME, Fon.RAZAO_SOCIAL, CID.codigocidade, Es.uf, Fon.ENDERECO, "
    "Fon.NUMERO, Fon.CEP, Fon.BAIRRO, Fon.FONE, Fon.FAX, Fon.OBS, Fon.ATIVO, Fon.TIPO, Fon.email_site FROM "
    "fornecedor Fon LEFT JOIN cidades CID ON (Fon.id_cidade = CID.id) LEFT JOIN estados Es ON (Fon.id_estado = "
    "Es.id)";
const char* const TDriverLcSistemas::SQLReceber =
    "SELECT Rec.id, Rec.id_cliente, Rec.tipo, Rec.status, CONCAT(Rec.tipo, '-', Rec.id, '/', Rec.documento) AS "
    "Documento, Rec.lancamento, Rec.emissao, Rec.vencimento, Rec.parcela, TRUNCATE(Rec.valor_original, 2) AS "
    "valor_original, Rec.valor_rec, Rec.data_rec, Rec.juros_rec, Rec.multa_rec, Rec.retencao_rec, Rec.valor_arec, "
    "Rec.valor_desconto, Rec.numero_cheque, Rec.numero_boleto, Rec.historico, Rec.obs FROM receber Rec WHERE "
    "Rec.Tipo in ('FV','FD') ";
// The left joins keep products without stock, NCM, CEST or unit. The stock join expects at most
// one balance row per product; a second one would return the product twice.
const char* const TDriverLcSistemas::SQLProdutos =
    "SELECT PDT.Id, PDT.codigo, PDT.referencia, PDT.codigo_barras, PDT.nome, PDT.descricao, n.codigo as ncm, "
    "c.cest, u.descricao as Unidade, PDT.qtd_embalagem, PDT.id_categoria, PDT.datahora_cadastro, PDT.preco_compra, "
    "PDT.valor_compra, PDT.preco_custo, PDT.custo_medio, PDT.preco_venda, PDT.margem_lucro, PDT.observacoes, "
    "est.quantidade FROM produto PDT LEFT JOIN estoquesaldo est ON (PDT.id = est.id_produto) LEFT JOIN ncm n ON "
    "(PDT.id_ncm = n.id) LEFT JOIN cest c ON (PDT.id_cest = c.id) LEFT JOIN unidade u ON (PDT.id_unidade = u.id)";
// The category id is kept as the sub-group id, so a product's id_categoria can be stored as its
// IdSubGrupo without translation.
const char* const TDriverLcSistemas::SQLCategorias =
    "SELECT c.id AS IdSubGrupo, 1 AS IdGrupo, c.nome AS Descricao, 'IMPORTACAO' AS Usuario FROM categoria AS c ";

namespace {

// --- shared ----------------------------------------------------------------------

// The city of the IBGE code's text (a text that is no number: code 0); an
// empty city when none has it.
std::unique_ptr<TCidade> cidadeDoCodigo(std::string_view codigo) { return URegrasLeitura::CidadePorIBGE(codigo); }

// --- clients ---------------------------------------------------------------------

struct TDocumentosCliente {
    // The texts wait here because the person type, known only after CPF_CNPJ is read, decides
    // which of them the client takes.
    std::string RG;
    std::string IE;
    std::string UF;
};

// The map is a function-local static, built on the first call. registraMapas can therefore ask for
// it during static initialisation, whatever the order of the file's other objects. The other maps
// here follow the same pattern.
const TMapaLeitura<TClienteLcSistemas>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteLcSistemas> mapa{
        Campo("ID", &C::IdCliente, Inteiro),
        Campo("CPF_CNPJ", &C::CPFCNPJ, SoDigitos),
        Campo("NOME", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("DATA_CADASTRO", &C::DataCadastro, Data),
        Campo("OBS", &C::Obs, Texto),
    };
    return mapa;
}

const TMapaLeitura<TDocumentosCliente>& mapaDocumentos() {
    static const TMapaLeitura<TDocumentosCliente> mapa{
        Campo("RG", &TDocumentosCliente::RG, Texto),
        Campo("IE", &TDocumentosCliente::IE, Texto),
        Campo("uf", &TDocumentosCliente::UF, Texto),
    };
    return mapa;
}

// TEL_COMERCIAL also fills the telephone of the address in mapaEnderecoCliente, so a change of
// source column concerns both maps.
const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{Campo("TEL_COMERCIAL", &TContato::FoneResidencial, SoDigitos)};
    return mapa;
}

// The lookup gives an empty city, not a null pointer, for an unknown code, so the result is used
// without a check. The temporary city lives until the end of the statement, after its id has been
// read.
void cidadeCliente(TEndereco& endereco, std::string codigo) { endereco.SetIdCidade(cidadeDoCodigo(codigo)->IdCidade); }

// TEL_COMERCIAL becomes the address's telephone, while TELEFONE goes to the mobile field.
const TMapaLeitura<TEndereco>& mapaEnderecoCliente() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("codigocidade", &cidadeCliente, Texto),
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("REFERENCIA", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("TEL_COMERCIAL", &TEndereco::SetTelefone, SoDigitos),
        Campo("TELEFONE", &TEndereco::Celular, SoDigitos),
        Campo("FAX", &TEndereco::Fax, SoDigitos),
        Campo("NUMERO", &TEndereco::Numero, Aparado),
    };
    return mapa;
}

// --- suppliers -------------------------------------------------------------------

using UFornecedorVorn::TFornecedorBase;

struct TNomesFornecedor {
    // NOME is read twice: mapaFornecedor stores it as the trade name, and here it is the fallback
    // for the supplier's name.
    std::string Nome;
    std::string RazaoSocial;
};

const TMapaLeitura<TNomesFornecedor>& mapaNomesFornecedor() {
    static const TMapaLeitura<TNomesFornecedor> mapa{
        Campo("NOME", &TNomesFornecedor::Nome, Texto),
        Campo("RAZAO_SOCIAL", &TNomesFornecedor::RazaoSocial, Texto),
    };
    return mapa;
}

// Only the exact text "J" gives 0; "F", a lower-case "j" and an empty text all give 1. Clients get
// their person type from the document's length instead.
uint8_t pessoaDoTipo(std::string_view tipo) { return tipo == "J" ? 0 : 1; }

// One line more; a supplier without notes gets no empty line.
void obs(TFornecedorBase& fornecedor, std::string texto) {
    if (!texto.empty()) {
        fornecedor.Obs.push_back(std::move(texto));
    }
}

// The city of the IBGE code gives the address its city and the supplier
// its state.
void cidadeFornecedor(TFornecedorBase& fornecedor, std::string codigo) {
    // Held in a local so that one lookup serves both the city id and the state.
    std::unique_ptr<TCidade> cidade = cidadeDoCodigo(codigo);
    fornecedor.Endereco->SetIdCidade(cidade->IdCidade);
    // The state comes from the city found, not from the query's uf column, so the two cannot
    // disagree.
    fornecedor.UF = cidade->UF;
}

// Accents go first, so the lower-casing meets plain letters only: "JOSÉ" becomes "JOSE", then
// "jose".
std::string minusculaSemAcento(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }

// The entries for OBS and codigocidade call functions that take the whole supplier, because they
// do more than set one field: one appends a line, the other fills both the address and the state.
const TMapaLeitura<TFornecedorLcSistemas>& mapaFornecedor() {
    using F = TFornecedorBase;
    static const TMapaLeitura<TFornecedorLcSistemas> mapa{
        Campo("ID", &F::IdFornecedor, Inteiro),
        Campo("NOME", &F::Fantasia, MaiusculaSemAcento),
        Campo("TIPO", &F::Pessoa, pessoaDoTipo),
        Campo("cnpj_cpf", &F::CPFCNPJ, SoDigitos),
        Campo("IE", &F::RGIE, Texto),
        Campo("FONE", &F::ContatoFone, SoDigitos),
        Campo("OBS", &obs, Texto),
        Campo("codigocidade", &cidadeFornecedor, Texto),
    };
    return mapa;
}

// The city is not set here: cidadeFornecedor does that from the supplier's map, since it needs the
// supplier for the state. FONE fills the contact's telephone there and the address's here.
const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("NUMERO", &TEndereco::Numero, SoDigitos),
        Campo("BAIRRO", &TEndereco::Bairro, semAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("FONE", &TEndereco::SetTelefone, SoDigitos),
        Campo("FAX", &TEndereco::Fax, Texto),
        Campo("email_site", &TEndereco::Email, minusculaSemAcento),
    };
    return mapa;
}

// --- receivables -----------------------------------------------------------------

struct TTituloLc {
    int IdCliente = 0;
    // The row id becomes the document number in the target; the joined text of the query's
    // Documento column goes to the complement.
    std::string Id;
    std::string Documento;
    // The dates are optional so that a missing one stays distinct from a real one. The loader
    // refuses a title without issue or due date, while a missing receipt date simply means the
    // title is open.
    std::optional<TDateTime> Emissao;
    std::optional<TDateTime> Vencimento;
    std::optional<TDateTime> Recebimento;
    Currency Valor;
    Currency Juros;
    Currency Multa;
};

const TMapaLeitura<TTituloLc>& mapaReceber() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<TTituloLc> mapa{
        Campo("id_cliente", &TTituloLc::IdCliente, Inteiro),
        Campo("id", &TTituloLc::Id, Texto),
        Campo("Documento", &TTituloLc::Documento, Texto),
        Campo("emissao", &TTituloLc::Emissao, Data),
        Campo("vencimento", &TTituloLc::Vencimento, Data),
        Campo("data_rec", &TTituloLc::Recebimento, Data),
        Campo("valor_original", &TTituloLc::Valor, Moeda),
        Campo("juros_rec", &TTituloLc::Juros, Moeda),
        Campo("multa_rec", &TTituloLc::Multa, Moeda),
    };
    return mapa;
}

// --- products --------------------------------------------------------------------

void idProduto(TProdutoVorn& produto, int id) {
    // With new ids on, neither id is set here. Otherwise both get the source id, which makes the
    // product its own principal: source id 42 gives 42 and 42.
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(id);
        produto.IdProdutoPrincipal = id;
    }
}

// With "new barcode" on the save gives the internal code.
void codigoDeBarras(TProdutoVorn& produto, std::string codigo) {
    produto.SetCodBarras(GerarNovoCodigoBarras ? std::string() : codigo);
}

void descricao(TProdutoVorn& produto, std::string texto) { produto.SetDescricao(SysUtils::Trim(texto)); }

// Unit and pack size are read together because the target's unit is built from both.
struct TEmbalagemLc {
    std::string Unidade;
    int Fator = 0;
};

const TMapaLeitura<TEmbalagemLc>& mapaEmbalagem() {
    static const TMapaLeitura<TEmbalagemLc> mapa{
        Campo("Unidade", &TEmbalagemLc::Unidade, Texto),
        Campo("qtd_embalagem", &TEmbalagemLc::Fator, Inteiro),
    };
    return mapa;
}

// id_categoria is stored unchanged as the sub-group, which relies on CopiaCategorias having copied
// the categories under the same ids. The quantity lands in Estoque, the value that GetEstoque
// returns.
const TMapaLeitura<TProdutoLcSistemas>& mapaProduto() {
    using namespace UValoresServidor;
    static const TMapaLeitura<TProdutoLcSistemas> mapa{
        Campo("Id", &idProduto, Inteiro),
        Campo("codigo_barras", &codigoDeBarras, Texto),
        Campo("nome", &descricao, Texto),
        Campo("codigo", &TProdutoVorn::Matricula, Texto),
        Campo("referencia", &TProdutoVorn::CodReferencia, Texto),
        Campo("cest", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("ncm", &UCamposProdutoCSV::CodigoNCM, Texto),
        Campo("datahora_cadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("id_categoria", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("preco_venda", &PrecoVenda, Moeda),
        Campo("preco_custo", &CustoReposicao, Moeda),
        Campo("preco_compra", &CustoFabrica, Moeda),
        Campo("quantidade", &TProdutoLcSistemas::Estoque, Moeda),
    };
    return mapa;
}

// Lists the maps under the reader class that applies them; a reader that fills helper structs has
// several. Registering does not apply a map, so a new one also needs its Aplica call in the
// reader's load method. The result carries no meaning: it only gives kMapas an initialiser that
// runs this function.
bool registraMapas() {
    Registra(TClienteLcSistemas::ClassInfo(), mapaCliente());
    Registra(TClienteLcSistemas::ClassInfo(), mapaDocumentos());
    Registra(TClienteLcSistemas::ClassInfo(), mapaContato());
    Registra(TClienteLcSistemas::ClassInfo(), mapaEnderecoCliente());
    Registra(TFornecedorLcSistemas::ClassInfo(), mapaNomesFornecedor());
    Registra(TFornecedorLcSistemas::ClassInfo(), mapaFornecedor());
    Registra(TFornecedorLcSistemas::ClassInfo(), mapaEnderecoFornecedor());
    Registra(TContaReceberLcSistemas::ClassInfo(), mapaReceber());
    Registra(TProdutoLcSistemas::ClassInfo(), mapaProduto());
    Registra(TProdutoLcSistemas::ClassInfo(), mapaEmbalagem());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

// Defined here and not in the header, where TSourceConnection is only forward declared: the
// unique_ptr member needs the complete type to destroy it.
TDriverLcSistemas::TDriverLcSistemas() = default;

TDriverLcSistemas::~TDriverLcSistemas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed after this body, so the plain pointer is emptied before the connection
    // it points at goes away.
    Conexao = nullptr;
}

void TDriverLcSistemas::Inicializar() {
    FConexao = UOrigemMySQL::Abre(*this, Secao);
    if (!FConexao) {
        return;
    }
    // Conexao only borrows the connection; FConexao keeps the ownership for the life of the
    // driver.
    Conexao = FConexao.get();
    // Each entry joins an import, the reader that fills its records and the query that feeds it.
    // The query has to return every column that the reader's maps name.
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteLcSistemas::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorLcSistemas::ClassInfo(), SQLFornecedores},
        {TImportReceber::ClassInfo(), TContaReceberLcSistemas::ClassInfo(), SQLReceber},
        {TImportProdutos::ClassInfo(), TProdutoLcSistemas::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
    // The hook runs the copy ahead of the product import, so the sub-groups exist when products
    // refer to them.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverLcSistemas::CopiaCategorias, this);
}

void TDriverLcSistemas::CopiaCategorias(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // The copied rows keep their source ids, so rows left from an earlier run would clash with
    // them. The delete has no condition: sub-groups created in the target itself go too.
    conexaoDestino->ExecuteDirect("Delete From TestSubGrupo");
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLCategorias, "TEstSubGrupo");
}

// --- the readers -------------------------------------------------------------------

bool TClienteLcSistemas::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }

// The steps depend on each other: the client's map fills CPFCNPJ, the person type is worked out
// from it, and that type then picks the document to store.
void TClienteLcSistemas::LoadFromDataSet(TMemDataSet& ds) {
    // The base loads first, so that the values of the map below replace what it set.
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // An 11-digit CPF gives 1, a 14-digit CNPJ gives 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    TDocumentosCliente documentos;
    mapaDocumentos().Aplica(documentos, ds);
    // A natural person takes the RG and ignores the IE. Anyone else takes the IE, and only if
    // there is one and ValidaIE returns an empty text, which means it has no objection.
    if (Pessoa == 1) {
        RG = UValoresServidor::Identidade(documentos.RG);
    } else if (!documentos.IE.empty() && DocumentosBR::ValidaIE(documentos.IE, documentos.UF).empty()) {
        // A registration the state's rule refuses leaves a non-contributor.
        SetRGIE(documentos.IE);
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

// Adds one address per call, even when the row's address columns are empty, so it has to be called
// once per loaded client.
void TClienteLcSistemas::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEnderecoCliente().Aplica(*endereco, ds);
    // The list takes over the address, so it is filled before this line and must not be touched
    // after it.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Endereco must already exist when this runs: the first map reaches it through cidadeFornecedor,
// and the last one fills its remaining fields without touching the city.
void TFornecedorLcSistemas::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    TNomesFornecedor nomes;
    mapaNomesFornecedor().Aplica(nomes, ds);
    // A company name made only of blanks counts as missing: with RAZAO_SOCIAL "  " and NOME "Casa
    // Azul" the supplier is named "CASA AZUL".
    Nome = MaiusculaSemAcento(SysUtils::Trim(nomes.RazaoSocial).empty() ? nomes.Nome : nomes.RazaoSocial);
    Usuario = "IMPLANTACAO";
    // Suppliers arrive active; the source's ATIVO column is not mapped.
    Ativo = true;
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
}

// The row is read into a plain struct first, so a refused title leaves before any field of this
// document is changed.
void TContaReceberLcSistemas::LoadFromDataSet(TMemDataSet& ds) {
    TTituloLc titulo;
    mapaReceber().Aplica(titulo, ds);
    // A title without its dates cannot be placed in time: it is refused,
    // never written with a made-up one (the source's 0000-00-00 reads as
    // no date).
    if (!titulo.Emissao || !titulo.Vencimento) {
        // With both dates missing, the message names the issue date.
        throw DovException("Título " + titulo.Id + " sem data de " + (titulo.Emissao ? "vencimento" : "emissão"));
    }
    IdCliente = titulo.IdCliente;
    Documento = titulo.Id;
    Complemento = titulo.Documento;
    Emissao = *titulo.Emissao;
    Valor = titulo.Valor;
    // Each source row becomes a document of its own, so the number of instalments is fixed at one.
    QtdeParcela = 1;
    Origem = "IMP";
    // Called after IdCliente is set, since it is given no id itself. The instalment below takes
    // the id and name from this result, not from the row.
    const TClienteRec& cliente = ClienteDestino();
    // The instalment is built from this document, so the header fields above have to be set first.
    // Without a receipt date it is given date 0.
    auto parcela = UReceberImportado::ParcelaUnica(*this, *titulo.Vencimento,
                                                   titulo.Recebimento.value_or(TDateTime(0)), cliente.Nome);
    parcela->IdCliente = cliente.Id;
    parcela->Multa = titulo.Multa;
    parcela->Juros = titulo.Juros;
    // A receipt date settles the whole amount: 100.00 with a date gives 100.00 settled and 0
    // pending. Interest and fine stay in their own fields and are not added to the settled amount.
    if (titulo.Recebimento) {
        parcela->ValorBaixado = Valor;
        parcela->ValorPendente = Currency(0);
    }
    // Comes last because the ownership of the finished instalment passes to the document; parcela
    // is empty afterwards.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

void TProdutoLcSistemas::CarregaOrigem(TMemDataSet& ds) {
    // The base reads first, so that the source's own columns, applied next, have the last word.
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TEmbalagemLc embalagem;
    mapaEmbalagem().Aplica(embalagem, ds);
    SetUnidade(MontaUndMedida(embalagem.Unidade, embalagem.Fator));
    // The same mark that SQLCategorias gives the copied sub-groups.
    Usuario = "IMPORTACAO";
}
