/*
 * Brings brands, groups, sub-groups, suppliers, products, clients and receivables over from a
 * MySQL database. Inicializar pairs each importer with a query and a record class, which turns a
 * row into a target record: plain columns go through a field map, and values that need a lookup or
 * a rule pass through a small row struct first. Brands, groups and suppliers are found by their
 * text, so they must be in the target before the records that refer to them. Receivables take two
 * steps: the main query gives document numbers, and each record then queries its own instalments.
 */
#include "converter/sources/servers/UDriverDatanorte_scadwin.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <optional>
#include <vector>

using namespace UMapaLeitura;
using UDataNorteScadwin::TClienteOrigem;
using UDataNorteScadwin::TContaReceberOrigem;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;
using UFornecedorVorn::TFornecedorBase;
using UGrupoProdutoVorn::TGrupo;
using UGrupoProdutoVorn::TSubGrupo;
using UMarcaVorn::TMarca;

// --- brands, groups, sub-groups -----------------------------------------------

// Stored as the products look their brand up (trimmed, upper case), so that
// a brand written in small letters is found by its products.
const TMapaLeitura<TMarca>& mapaMarca() {
    static const TMapaLeitura<TMarca> mapa{Campo("marca", &TMarca::Descricao, Maiuscula)};
    return mapa;
}

const TMapaLeitura<TGrupo>& mapaGrupo() {
    static const TMapaLeitura<TGrupo> mapa{Campo("grupo", &TGrupo::Descricao, Aparado)};
    return mapa;
}

// The source links a sub-group to its group by name, so the parent's id is looked up in the
// target; the groups have to be imported before the sub-groups.
void grupoDoSubGrupo(TSubGrupo& s, std::string grupo) { s.IdGrupo = TSubGrupo::IdGrupoPorDescricao(grupo); }

const TMapaLeitura<TSubGrupo>& mapaSubGrupo() {
    static const TMapaLeitura<TSubGrupo> mapa{
        Campo("grupo", &grupoDoSubGrupo, Texto),
        Campo("subgrupo", &TSubGrupo::Descricao, Texto),
    };
    return mapa;
}

// --- suppliers -----------------------------------------------------------------

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
std::string emailMinusculo(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

// The whole note is one line of the supplier's notes; none adds no line.
void obs(TFornecedorBase& f, std::string texto) {
    if (!texto.empty()) {
        f.Obs.push_back(std::move(texto));
    }
}

const TMapaLeitura<TFornecedorDataNorteScadwin>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorDataNorteScadwin> mapa{
        Campo("CodFornec", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("razao", &TFornecedorBase::Nome, MaiusculaSemAcento),
        Campo("fantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcento),
        Campo("Docum1", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("Docum2", &TFornecedorBase::RGIE, SoDigitos),
        Campo("DataCad", &TFornecedorBase::DataCadastro, Data),
        Campo("Obs", &obs, Texto),
        Campo("Contato", &TFornecedorBase::Contato, MaiusculaSemAcento),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    // These columns come from the same row as the supplier's own; obs is used twice, here as the
    // address complement and in mapaFornecedor as a line of notes.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("numero", &TEndereco::Numero, SoDigitos),
        Campo("Bairro", &TEndereco::Bairro, semAcento),
        Campo("Cep", &TEndereco::CEP, SoDigitos),
        Campo("obs", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("CxPostal", &TEndereco::CaixaPostal, Texto),
        Campo("Fone", &TEndereco::SetTelefone, Texto),
        Campo("Fax", &TEndereco::Fax, SoDigitos),
        Campo("Site", &TEndereco::HomePage, Texto),
        Campo("Email", &TEndereco::Email, emailMinusculo),
    };
    return mapa;
}

// --- products --------------------------------------------------------------------

// Of the texts the product is found by in the target.
struct TLinhaProdutoDataNorte {
    // Marca, Grupo and Fornecedor are names that must become ids, Unidade fills two fields, and
    // Aplicacao turns into a list entry only when it has text, so none of them can be mapped
    // straight onto the product.
    std::string Marca, Grupo, Fornecedor, Unidade, Aplicacao;
};

// The map reads money as Currency and the record stores a double, so the conversion is left to
// this last step.
void custoReposicao(TProdutoVorn& p, Currency custo) { p.CustoReposicao = custo.ToDouble(); }
void precoVenda(TProdutoVorn& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }

const TMapaLeitura<TProdutoDataNorteScadwin>& mapaProduto() {
    // The product id comes from CodInt, although the query also selects Codigo; anything that must
    // refer to an imported product has to use CodInt.
    static const TMapaLeitura<TProdutoDataNorteScadwin> mapa{
        Campo("CodInt", &TProdutoVorn::SetIdProduto, InteiroOuZero),
        Campo("descricao", &TProdutoVorn::SetDescricao, MaiusculaSemAcentoAparado),
        Campo("precocusto", &custoReposicao, Decimal),
        Campo("precovenda", &precoVenda, Decimal),
        Campo("CodBarras", &TProdutoVorn::SetCodBarras, Texto),
        Campo("Referencia", &TProdutoVorn::CodReferencia, Texto),
        Campo("Datacad", &TProdutoVorn::DataCadastro, Data),
        Campo("ncm", &UCamposProdutoCSV::CodigoNCM, Texto),
        Campo("cest", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("Estoque", &TProdutoDataNorteScadwin::Estoque, Decimal),
    };
    return mapa;
}

const TMapaLeitura<TLinhaProdutoDataNorte>& mapaLinhaProduto() {
    using L = TLinhaProdutoDataNorte;
    static const TMapaLeitura<TLinhaProdutoDataNorte> mapa{
        Campo("Marca", &L::Marca, Texto),
        Campo("Grupo", &L::Grupo, Texto),
        Campo("fornec", &L::Fornecedor, Texto),
        Campo("unidade", &L::Unidade, Texto),
        Campo("Aplicacao", &L::Aplicacao, Texto),
    };
    return mapa;
}

// --- clients ---------------------------------------------------------------------

struct TLinhaClienteDataNorte {
    // Columns set aside because LoadFromDataSet derives something from them: Tipo decides whether
    // personal details apply, Docum2 also gives the issuing body, Fone goes to two places and Cep
    // finds the city.
    std::string Tipo, Nome, Docum2, Sexo, Fone, Cep;
    // Without a value when the row has no birth date, so the loader can leave the target's field
    // alone instead of writing a zero date.
    std::optional<TDateTime> Nascimento;
    Currency Limite;
};

const TMapaLeitura<TClienteOrigem>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteOrigem> mapa{
        Campo("Codigo", &C::IdCliente, Inteiro),
        Campo("DataCad", &C::DataCadastro, Data),
        Campo("Fantasia", &C::Fantasia, Aparado),
        Campo("Docum1", &C::CPFCNPJ, SoDigitos),
        Campo("Complem", &C::Obs, Texto),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteDataNorte>& mapaLinhaCliente() {
    using L = TLinhaClienteDataNorte;
    static const TMapaLeitura<TLinhaClienteDataNorte> mapa{
        Campo("Tipo", &L::Tipo, Texto),
        Campo("Nome", &L::Nome, Aparado),
        Campo("Docum2", &L::Docum2, Texto),
        Campo("Sexo", &L::Sexo, Texto),
        Campo("DataNasc", &L::Nascimento, Data),
        Campo("Fone", &L::Fone, Texto),
        Campo("LimCred", &L::Limite, Decimal),
        Campo("Cep", &L::Cep, SoDigitos),
    };
    return mapa;
}

void logradouro(TEndereco& e, std::string texto) { e.SetEndereco(Aparado(Maiuscula(texto))); }

const TMapaLeitura<TEndereco>& mapaEnderecoCliente() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &logradouro, Texto),
        Campo("Celular", &TEndereco::Celular, Texto),
        Campo("Fax", &TEndereco::Fax, Texto),
        Campo("Bairro", &TEndereco::Bairro, Texto),
        Campo("Numero", &TEndereco::Numero, Texto),
    };
    return mapa;
}

// A pointer to member cannot reach a member of a nested object, so the map needs this function to
// fill Contato.Nome.
void contato(::TCliente& c, std::string nome) { c.Contato.Nome = std::move(nome); }

const TMapaLeitura<TClienteOrigem>& mapaContato() {
    static const TMapaLeitura<TClienteOrigem> mapa{Campo("Contato", &contato, Texto)};
    return mapa;
}

// --- receivables -----------------------------------------------------------------

struct TDocumentoDataNorte {
    // The document number is the one column SQLReceber returns; everything else about a receivable
    // comes from its instalment rows.
    std::string Numero;
};

const TMapaLeitura<TDocumentoDataNorte>& mapaDocumento() {
    static const TMapaLeitura<TDocumentoDataNorte> mapa{Campo("Numero", &TDocumentoDataNorte::Numero, Texto)};
    return mapa;
}

// One row of the document's instalments (a data set of its own).
struct TParcelaDataNorte {
    std::string Obs, Controle, Pago, Nome;
    int32_t IdCliente = 0;
    // Each date may be missing on its own, and a missing one is not copied to the instalment.
    std::optional<TDateTime> Emissao, Vencimento, Pagamento;
    Currency Valor;
};

const TMapaLeitura<TParcelaDataNorte>& mapaParcela() {
    using P = TParcelaDataNorte;
    static const TMapaLeitura<TParcelaDataNorte> mapa{
        Campo("Obs", &P::Obs, Texto),
        Campo("Controle", &P::Controle, Texto),
        Campo("CodCliente", &P::IdCliente, Inteiro),
        Campo("Nome", &P::Nome, Texto),
        Campo("Data", &P::Emissao, Data),
        Campo("Venc", &P::Vencimento, Data),
        Campo("Pagto", &P::Pagamento, Data),
        Campo("Valor", &P::Valor, Decimal),
        Campo("pago", &P::Pago, Texto),
    };
    return mapa;
}

// Several maps can be registered for one class, as for suppliers, products and clients. The calls
// are chained with &&, so a false from one would leave those after it unregistered. The instalment
// map is left out because its columns come from SQLParcelas and not from the query the importer
// opens.
[[maybe_unused]] const bool kMapas =
    Registra(TMarcaDataNorteScadwin::ClassInfo(), mapaMarca()) &&
    Registra(TGrupoDataNorteScadwin::ClassInfo(), mapaGrupo()) &&
    Registra(TSubGrupoDataNorteScadwin::ClassInfo(), mapaSubGrupo()) &&
    Registra(TFornecedorDataNorteScadwin::ClassInfo(), mapaFornecedor()) &&
    Registra(TFornecedorDataNorteScadwin::ClassInfo(), mapaEnderecoFornecedor()) &&
    Registra(TProdutoDataNorteScadwin::ClassInfo(), mapaProduto()) &&
    Registra(TProdutoDataNorteScadwin::ClassInfo(), mapaLinhaProduto()) &&
    Registra(TClienteOrigem::ClassInfo(), mapaCliente()) && Registra(TClienteOrigem::ClassInfo(), mapaLinhaCliente()) &&
    Registra(TClienteOrigem::ClassInfo(), mapaEnderecoCliente()) &&
    Registra(TClienteOrigem::ClassInfo(), mapaContato()) &&
    Registra(TContaReceberOrigem::ClassInfo(), mapaDocumento());

}  // namespace

void TMarcaDataNorteScadwin::CarregaOrigem(TMemDataSet& ds) {
    TMarca::CarregaOrigem(ds);
    mapaMarca().Aplica(*this, ds);
    // Together with the upper-casing in the map this turns " Acme " into "ACME", the form in which
    // products look their brand up.
    Descricao = SysUtils::Trim(Descricao);
    // The query gives a name and no code, so the record carries no source id; products find the
    // brand by its description.
    IdMarca = 0;
    Usuario = "IMPORTACAO";
}

void TGrupoDataNorteScadwin::CarregaOrigem(TMemDataSet& ds) {
    TGrupo::CarregaOrigem(ds);
    mapaGrupo().Aplica(*this, ds);
    IdGrupo = 0;
    Usuario = "IMPORTACAO";
}

void TSubGrupoDataNorteScadwin::CarregaOrigem(TMemDataSet& ds) {
    TSubGrupo::CarregaOrigem(ds);
    mapaSubGrupo().Aplica(*this, ds);
    // Only the sub-group's own id is reset; IdGrupo keeps the parent that the map has just looked
    // up.
    IdSubGrupo = 0;
    Usuario = "IMPORTACAO";
}

// Calls no inherited loader, unlike the other master records here, so the fields without a source
// column are cleared or set by hand after the two maps.
void TFornecedorDataNorteScadwin::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    OrgaoExpedidor.clear();
    // Stored as a number: 1 for a natural person, 0 for any other supplier.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    ContatoFone.clear();
    VendedorNome.clear();
    VendedorFoneCom.clear();
    VendedorFoneRes.clear();
    VendedorFoneCel.clear();
    VendedorEmail.clear();
    Ativo = true;
    Usuario = "IMPLANTACAO";
    // A CEP the target does not know leaves the supplier without a city
    // rather than making an empty one.
    std::unique_ptr<TCidade> cidade = CidadePorCEP(Endereco->CEP);
    // A null result and a city with id 0 both count as unknown; the address's city and the
    // supplier's UF are set together or not at all.
    if (cidade && cidade->IdCidade != 0) {
        Endereco->SetIdCidade(cidade->IdCidade);
        UF = cidade->UF;
    }
}

void TProdutoDataNorteScadwin::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TLinhaProdutoDataNorte linha;
    mapaLinhaProduto().Aplica(linha, ds);
    // These lookups turn the row's names into target ids, so the brand, group and supplier imports
    // must have run before the products.
    IdMarca = IdMarcaPorDescricao(linha.Marca);
    IdSubGrupo = UGrupoProdutoVorn::IdSubGrupoPorDescricao(linha.Grupo);
    IdFornecedor = UFornecedorVorn::IdFornecedorPorNome(linha.Fornecedor);
    // The source keeps one unit per product: it is the unit of measure as
    // well as the packaging's, each with factor 1.
    UnidadeMedida = MontaUndMedida(linha.Unidade, 1);
    SetUnidade(UnidadeMedida);
    // Emptied first so that the list holds this row's text alone; an empty column then leaves an
    // empty list, not a blank entry.
    Aplicacao().Clear();
    if (!linha.Aplicacao.empty()) {
        Aplicacao().Add(linha.Aplicacao);
    }
    Usuario = "IMPORTACAO";
}

namespace UDataNorteScadwin {

// Cuts the text at each space and returns the last piece, provided there is more than one: "123456
// SSP" gives "SSP", while "123456" gives an empty string because a lone number names no issuing
// body.
std::string TClienteOrigem::ExtraiOrgaoExpedidor(std::string_view texto) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    // The bound includes the text's size, so a trailing space yields one last empty piece: "123456
    // " gives two pieces and an empty result. Empty text gives a single empty piece, and so an
    // empty result too.
    while (inicio <= texto.size()) {
        size_t fim = texto.find(' ', inicio);
        if (fim == std::string_view::npos) {
            fim = texto.size();
        }
        partes.emplace_back(texto.substr(inicio, fim - inicio));
        // After the last piece fim equals the size, so this moves one past it and ends the loop.
        inicio = fim + 1;
    }
    return partes.size() > 1 ? SysUtils::Trim(partes.back()) : std::string();
}

void TClienteOrigem::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    mapaContato().Aplica(*this, ds);
    TLinhaClienteDataNorte linha;
    mapaLinhaCliente().Aplica(linha, ds);
    // The comparison is exact: any other spelling, and an empty column, gives 0, and the sex and
    // birth date below are then skipped.
    Pessoa = linha.Tipo == "Fisica" ? 1 : 0;
    // A client without a name gets this fixed text, so the target record never has an empty name
    // from here.
    Nome = linha.Nome.empty() ? "NÃO INFORMADO" : linha.Nome;
    CPFCNPJ = SysUtils::Trim(CPFCNPJ);
    // Docum2 supplies both the document and, from its last word, the issuing body; the current
    // time is passed as the date.
    RG = ::RG(linha.Docum2, ExtraiOrgaoExpedidor(linha.Docum2), SysUtils::Now());
    // Personal details are asked for only when Pessoa is 1, so Pessoa has to be settled before
    // this point.
    if (Pessoa == 1) {
        if (!linha.Sexo.empty()) {
            // Only the first letter is kept, so "Masculino" becomes "M"; an empty column leaves
            // the field as it was.
            Detalhe<TPessoaFisica>().Sexo = linha.Sexo.substr(0, 1);
        }
        if (linha.Nascimento) {
            Detalhe<TPessoaFisica>().Nascimento = *linha.Nascimento;
        }
    }
    // The contact keeps the phone as typed, while the address below gets its digits only:
    // "4000-1234" is stored there as "40001234".
    Contato.FoneResidencial = linha.Fone;
    LimiteCredito = ::LimiteCredito("UNICO", 0, linha.Limite.ToDouble(), 0);
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEnderecoCliente().Aplica(*endereco, ds);
    endereco->SetTelefone(OnlyNumbers(linha.Fone));
    std::unique_ptr<TCidade> cidade = CidadePorCEP(linha.Cep);
    if (cidade) {
        endereco->AtribuiCidade(*cidade);
    }
    // Ownership of the address moves to the client's list here, so its fields and city must be
    // complete by now and the local pointer is not usable afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// The order matters: LoadFromDataSet takes the document's common data from the first row, so
// codreceber decides which instalment supplies it.
const char* const TContaReceberOrigem::SQLParcelas = "SELECT * FROM receber WHERE Numero = ? ORDER BY codreceber";

// Builds one receivable out of all rows that share a document number: the first row gives the
// common data, each row becomes an instalment, and total, issue date and count are worked out
// along the way.
void TContaReceberOrigem::LoadFromDataSet(TMemDataSet& ds) {
    TDocumentoDataNorte documento;
    mapaDocumento().Aplica(documento, ds);
    Origem = "IMP";
    SetIdTipo(1);
    Documento = documento.Numero;
    // Starts the total at zero, since the loop adds each instalment to it.
    Valor = Currency();
    TMemDataSet parcelas;
    // The number is bound to the placeholder as a value, so quotes inside it cannot break the
    // statement.
    ConexaoOrigem->Open(SQLParcelas, parcelas, {Variant(documento.Numero)});
    int32_t quantas = 0;
    TDateTime primeiraEmissao = 0;
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        TParcelaDataNorte linha;
        mapaParcela().Aplica(linha, parcelas);
        // Runs before the instalment is built, because every instalment copies IdCliente from the
        // document and not from its own row.
        if (quantas == 0) {
            Complemento = linha.Obs;
            Detalhe = linha.Controle;
            IdCliente = linha.IdCliente;
            // A first row without an issue date gives the zero date, even if later rows have one.
            primeiraEmissao = linha.Emissao.value_or(0);
        }
        auto parcela = TParcelaReceber::Create();
        parcela->Documento = Documento;
        parcela->IdCliente = IdCliente;
        if (linha.Emissao) {
            parcela->Emissao = *linha.Emissao;
        }
        if (linha.Vencimento) {
            parcela->Vencimento = *linha.Vencimento;
        }
        parcela->Valor = linha.Valor;
        // Every instalment starts out fully open, and the paid branch below reverses that. A value
        // of 150 ends as 150 pending when open, or as 150 settled and 0 pending when paid; nothing
        // in between is produced.
        parcela->ValorPendente = linha.Valor;
        // Only the exact text "SIM" counts as paid; anything else, an empty column included,
        // leaves the instalment open.
        if (linha.Pago == "SIM") {
            parcela->ValorBaixado = linha.Valor;
            parcela->ValorPendente = Currency();
            // A paid instalment without a payment date is still settled in full; only the date of
            // the last receipt is left unset.
            if (linha.Pagamento) {
                parcela->UltimoRecebimento = *linha.Pagamento;
            }
        }
        parcela->Cliente = linha.Nome;
        parcela->IdTipoDocumento = 1;
        // Paid and open instalments both count, so 100 paid and 50 open give a document of 150.
        Valor = Valor + linha.Valor;
        GetParcelas().Adiciona(parcela);
        ++quantas;
    }
    // Written after the loop, so a document without rows ends with a zero date, a zero value and
    // no instalments.
    Emissao = primeiraEmissao;
    QtdeParcela = quantas;
}

}  // namespace UDataNorteScadwin

const char* const TDriverDataNorteScadWin::Secao = "ScadWin";

// The fixed row makes sure a "SEM MARCA" brand exists even if every product has one. UNION removes
// duplicates, so a product that already uses that name adds no second row, and null or blank
// brands are left out.
const char* const TDriverDataNorteScadWin::SQLMarcas =
    "SELECT 'SEM MARCA' AS marca UNION SELECT DISTINCT marca FROM produtos WHERE marca IS NOT NULL AND "
    "TRIM(marca)<>''";

const char* const TDriverDataNorteScadWin::SQLGrupos =
    "SELECT 'GRUPO' AS grupo UNION SELECT DISTINCT grupo FROM produtos";

// A product without a sub-group lends its group's name: a null subgrp with grupo "TINTAS" gives
// sub-group "TINTAS" in group "TINTAS". Rows differ by the pair, so one sub-group name used in two
// groups appears twice.
const char* const TDriverDataNorteScadWin::SQLSubGrupos =
    "SELECT 'SUBGRUPO' as subgrupo, 'GRUPO' as grupo UNION SELECT DISTINCT COALESCE(subgrp, grupo) AS subgrupo, "
    "grupo FROM produtos";

const char* const TDriverDataNorteScadWin::SQLFornecedores = "SELECT * FROM fornec";

const char* const TDriverDataNorteScadWin::SQLProdutos =
    "SELECT Codigo, CodInt, descricao, FormaIcms, lucro, precocomp, precocusto, precovenda, precomedio, avista, "
    "Estoque, Minimo, Maximo, unidade, Grupo, Marca, CodBarras, Referencia, Aplicacao, ultcompra, ultcusto, "
    "ultvenda, DataCompra, comissao, fornec, DataReaj, valorant, reducao, custocontab, Entradas, Saidas, Diferenca, "
    "saldoant, ipiv, deposito, loja, EstInicial, descontoicms, Datacad, precovendaant, precomedioant, m3, estufa, "
    "CodForn, XValorV, xvalorc, comissprazo, preco1, preco2, preco3, preco4, PecasPCte, precominimo, ControleAlt, "
    "CodGrupo, fumidade, fequivalencia, DataVenda, ultlucro, valormaior, proporcional, devolucoes, Situacao, "
    "codtipounidade, tipoprodutofarm, codtipouso, ctrlanvisa, custoinformado, cfop, CodSituacaoPis, "
    "CodSituacaoCofins, codtipounidfarmac, cst, ncm, icmsgarantido, modalidadebcicms, reducaobcicms, valorbcicms, "
    "aliquotaicms, valoricms, porcpromocao, aliquotaicmsind, valorbcicmsst, aliquotaicmscompra, valoricmsst, "
    "valoricmsorigemst, origemprod, precopromocao, prodindustria, pesotara, aliqicms, id_tipo_produto, "
    "cfop_entrada, csosn, modalidadeipi, aliquotaipi, valoripiporunidade, aliquotacredicms, modalidadebcicmsst, "
    "codsituacaoipi, cst_entrada, codsituacaocofins_entrada, codsituacaopis_entrada, codsituacaoipi_entrada, "
    "custooperacional, simplesnacional, permitirzerado, tipo, produtoimobilizado, descricaounidade, "
    "aliquotacofins, aliquotapis, precocustoreal, unidade_trib, fator_trib, csosn_entrada, marcado, cest, ctrllote, "
    "data_alt, impembalagembalanca, impvalidadebalanca, maxpercdesconto, exportarbalanca, descricaofiscal, "
    "percglp, percgasnatural, percgasimportado, valorpartida, aliquotafcp, aliquotafcpst, DescontoCompra, "
    "valoricmsstcompra, COALESCE(SubGrp, Grupo) AS SubGrupo FROM produtos ";

const char* const TDriverDataNorteScadWin::SQLClientes =
    "SELECT Codigo, DataCad, Tipo, Nome, Fantasia, Docum1, Docum2, Endereco, Fone, Fax, Celular, Bairro, cidade, "
    "Estado, Cep, Contato, Email, Classific, Sexo, DataNasc, LimCred, Credito, Liberado, Desconto, Complem, "
    "Situacao, Numero, temcontrato, ProdutorRural, ddd, orgaoexp, uforgaoexp, CodCidade, codbairro, "
    "gruposanguineo, cod_mun, indicadorie, data_alt FROM clientes; ";

// Grouping gives one row per document however many instalments it has; three rows with the same
// Numero become one receivable with three instalments.
const char* const TDriverDataNorteScadWin::SQLReceber =
    "SELECT Numero FROM receber /*WHERE CodCliente=1391*/ GROUP BY Numero ORDER BY Numero";

TDriverDataNorteScadWin::TDriverDataNorteScadWin() = default;

TDriverDataNorteScadWin::~TDriverDataNorteScadWin() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao only borrows what FConexao owns, and FConexao is destroyed before the base class
    // part, so the borrowed pointer is cleared first.
    Conexao = nullptr;
}

void TDriverDataNorteScadWin::Inicializar() {
    FConexao = UOrigemServidor::AbreMySQL(*this, Secao);
    // Without a connection the method ends before any import is added, so the driver offers
    // nothing.
    if (!FConexao) {
        return;
    }
    Conexao = FConexao.get();
    // Listed so that what is looked up comes first: groups before sub-groups, brands, groups and
    // suppliers before products, and clients before their receivables. Keep that order when adding
    // an entry.
    static const TImportacao importacoes[] = {
        {TImportMarcas::ClassInfo(), TMarcaDataNorteScadwin::ClassInfo(), SQLMarcas},
        {TImportGrupos::ClassInfo(), TGrupoDataNorteScadwin::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoDataNorteScadwin::ClassInfo(), SQLSubGrupos},
        {TImportFornecedores::ClassInfo(), TFornecedorDataNorteScadwin::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoDataNorteScadwin::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteOrigem::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberOrigem::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}
