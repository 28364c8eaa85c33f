/*
 * Converts products, clients, suppliers, receivables and payables from a Neo PostgreSQL database.
 * Static column maps say which source column goes to which field; the loading methods apply them
 * to a row and then add what a map cannot express, such as addresses, parcels and fixed values.
 * Clients and suppliers share one map for address columns, and both kinds of title share one for
 * instalment columns. Brands, groups and the class for goods sold by weight are copied by
 * procedures registered to run before the product import. FConexao owns the source connection that
 * the imports use.
 */
#include "converter/sources/servers/UDriverNeo.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// --- products --------------------------------------------------------------

// The class of the products sold by weight, made before the products.
constexpr int32_t kClasseBalanca = 2;

// Any other status, an empty one included, makes the product inactive.
bool situacaoAtiva(std::string_view sit) { return sit == "A"; }

// Only "KG" exactly is sold by weight.
void unidade(TProdutoNeo& p, std::string texto) {
    // No trimming or case change is done, so "kg" or "KG " would get class 1 and not be
    // fractional.
    const bool balanca = texto == "KG";
    // The class number written here must match the 2 in SQLClasseBalanca, which creates that class
    // in the target.
    p.IdClasse = balanca ? kClasseBalanca : 1;
    p.Fracionado = balanca;
    p.SetUnidade(MontaUndMedida(texto, 1));
}

// The untrimmed description is the product's name in the target; a blank
// one keeps the description's default, so that no product loses its name.
void descricaoComum(TProdutoVorn& p, std::string texto) {
    if (!SysUtils::Trim(texto).empty()) {
        p.DescComum = std::move(texto);
    }
}

// The source's single replacement cost fills both cost fields.
void custos(TProdutoVorn& p, double custo) {
    p.CustoReposicao = custo;
    p.CustoFabrica = custo;
}
void precoVenda(TProdutoVorn& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }

// Entries that write the same field depend on their order, so keep the two "descr" entries as they
// stand when adding columns.
const TMapaLeitura<TProdutoNeo>& mapaProduto() {
    static const TMapaLeitura<TProdutoNeo> mapa{
        Campo("id_und_med", &unidade, Texto),
        Campo("id_item", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("descr", &TProdutoVorn::SetDescricao, URegrasLeitura::DescricaoOuSemDescricao),
        // After the description, whose setter wrote it too.
        Campo("descr", &descricaoComum, Texto),
        Campo("sit", &TProdutoVorn::Ativo, situacaoAtiva),
        Campo("dt_hr_cad", &TProdutoVorn::DataCadastro, Data),
        Campo("cd_bar", &TProdutoVorn::SetCodBarras, Texto),
        Campo("vl_peso_brt", &TProdutoVorn::PesoBruto, Real),
        Campo("vl_peso_liq", &TProdutoVorn::PesoLiquido, Real),
        Campo("vl_estq_min", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("vl_estq_max", &TProdutoVorn::EstoqueMaximo, Inteiro),
        Campo("vl_cst_rep", &custos, Real),
        Campo("id_ncm", &UCamposProdutoCSV::CodigoNCM, Texto),
        Campo("vl_prc_vnd", &precoVenda, Decimal),
        Campo("vl_estq", &TProdutoNeo::Estoque, Decimal),
    };
    return mapa;
}

// --- persons -----------------------------------------------------------------

// The columns of tb_part that clients and suppliers read alike.
struct TParticipanteNeo {
    // Holds the values as text between the reading of a row and the filling of an address, because
    // the client has to create its address while the supplier already has one.
    std::string Logr, Num, Compl, Bairro, Cep, Fone, Fax, Cel, Email, Sit, CodigoIBGE;
};

const TMapaLeitura<TParticipanteNeo>& mapaParticipante() {
    static const TMapaLeitura<TParticipanteNeo> mapa{
        Campo("logr", &TParticipanteNeo::Logr, Texto),
        Campo("num", &TParticipanteNeo::Num, Texto),
        Campo("compl", &TParticipanteNeo::Compl, Texto),
        Campo("bairro", &TParticipanteNeo::Bairro, Texto),
        Campo("cep", &TParticipanteNeo::Cep, Texto),
        Campo("fone", &TParticipanteNeo::Fone, Texto),
        Campo("fax", &TParticipanteNeo::Fax, Texto),
        Campo("cel", &TParticipanteNeo::Cel, Texto),
        Campo("email", &TParticipanteNeo::Email, Texto),
        Campo("sit", &TParticipanteNeo::Sit, Texto),
        Campo("cd_ibge", &TParticipanteNeo::CodigoIBGE, Texto),
    };
    return mapa;
}

// Leaves CEP, city and state to the callers, which find the city in different ways: the client by
// its IBGE code, the supplier by its CEP.
void preencheEndereco(TEndereco& endereco, const TParticipanteNeo& p) {
    endereco.Endereco = p.Logr;
    endereco.Numero = p.Num;
    endereco.Complemento = p.Compl;
    endereco.Bairro = p.Bairro;
    endereco.SetTelefone(p.Fone);
    endereco.Fax = p.Fax;
    endereco.Celular = p.Cel;
    endereco.Email = p.Email;
    endereco.HomePage = p.Sit;
}

bool pessoaJuridica(std::string_view tipo) { return tipo == "PJ"; }
// Legal persons are 0 and everyone else is 1, so an empty or unknown tp_pes is taken as a natural
// person. TClienteNeo::LoadFromDataSet relies on that 1 to decide whether to read the birth date.
uint8_t tipoPessoa(std::string_view tipo) { return pessoaJuridica(tipo) ? 0 : 1; }

TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }
void inscricaoEstadual(::TCliente& c, std::string digitos) { c.SetRGIE(digitos); }

// For clients "nome" becomes the name and "raz_soc" the trade name; mapaFornecedor pairs them the
// other way round, so a change to one map should not be copied blindly to the other.
const TMapaLeitura<TClienteNeo>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteNeo> mapa{
        // The kind first: the state registration is a legal person's.
        Campo("tp_pes", &C::Pessoa, tipoPessoa),
        Campo("id_part", &C::IdCliente, Inteiro),
        Campo("cpf_cnpj", &C::CPFCNPJ, SoDigitos),
        Campo("rg", &C::RG, identidade),
        Campo("nome", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("raz_soc", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("dt_cad", &C::DataCadastro, Data),
        Campo("insc", &inscricaoEstadual, SoDigitos),
        Campo("insc_mun", &C::InscMunicipal, SoDigitos),
    };
    return mapa;
}

// The birth date is a natural person's only.
struct TNascimentoNeo {
    // Optional, so that a row without a birth date can be told from one with a date, and the
    // person's detail is then left untouched.
    std::optional<TDateTime> Data;
};
const TMapaLeitura<TNascimentoNeo>& mapaNascimento() {
    static const TMapaLeitura<TNascimentoNeo> mapa{Campo("dt_nasc", &TNascimentoNeo::Data, UMapaLeitura::Data)};
    return mapa;
}

using UFornecedorVorn::TFornecedorBase;

// "raz_soc" is the supplier's name and "nome" its trade name, the reverse of mapaCliente. The "rg"
// text goes to RGIE as it was read.
const TMapaLeitura<TFornecedorNeo>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorNeo> mapa{
        Campo("id_part", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("cpf_cnpj", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("rg", &TFornecedorBase::RGIE, Texto),
        Campo("raz_soc", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("nome", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("dt_cad", &TFornecedorBase::DataAdmissao, Data),
        Campo("tp_pes", &TFornecedorBase::Pessoa, tipoPessoa),
    };
    return mapa;
}

// --- receivables and payables ------------------------------------------------

// What a tb_ct row gives besides the document's own fields.
struct TTituloNeo {
    // Instalment data is gathered here first because it belongs to the parcel, which does not
    // exist until the document's own fields have been read.
    int32_t Parcela = 0;
    TDateTime Vencimento = 0;
    Currency Quitado;
    Currency Restante;
    Currency Desconto;
    Currency Acrescimo;
    // Empty when the row has no date of last change; the receivable then keeps the parcel's own
    // UltimoRecebimento.
    std::optional<TDateTime> UltimaAlteracao;
    int32_t QtdeParcelas = 0;
};

// One map serves receivables and payables, since both are rows of tb_ct that differ in tp_ct.
const TMapaLeitura<TTituloNeo>& mapaTitulo() {
    static const TMapaLeitura<TTituloNeo> mapa{
        Campo("parc", &TTituloNeo::Parcela, Inteiro),
        Campo("dt_venc", &TTituloNeo::Vencimento, Data),
        Campo("vl_quit", &TTituloNeo::Quitado, Decimal),
        Campo("vl_rest", &TTituloNeo::Restante, Decimal),
        Campo("vl_desc", &TTituloNeo::Desconto, Decimal),
        Campo("vl_acr", &TTituloNeo::Acrescimo, Decimal),
        Campo("dt_hr_ult_alt", &TTituloNeo::UltimaAlteracao, Data),
        Campo("qtd_parc", &TTituloNeo::QtdeParcelas, Inteiro),
    };
    return mapa;
}

// The title's id becomes the document number, and the number printed as nr_doc goes to
// Complemento.
const TMapaLeitura<TContaReceberNeo>& mapaReceber() {
    using D = ::TContaReceber;
    static const TMapaLeitura<TContaReceberNeo> mapa{
        Campo("id_part", &D::IdCliente, Inteiro),
        Campo("id_ct", &D::Documento, Texto),
        Campo("nr_doc", &D::Complemento, Texto),
        Campo("dt_emis", &D::Emissao, Data),
        Campo("vl_ct", &D::Valor, Decimal),
    };
    return mapa;
}

const TMapaLeitura<TContaPagarNeo>& mapaPagar() {
    static const TMapaLeitura<TContaPagarNeo> mapa{
        Campo("id_part", &TContaPagar::IdFornecedor, Inteiro),
        Campo("id_ct", &TContaPagar::Documento, Texto),
        Campo("nr_doc", &TContaPagar::Complemento, Texto),
        Campo("dt_emis", &TContaPagar::Emissao, Data),
        Campo("vl_ct", &TContaPagar::Valor, Decimal),
    };
    return mapa;
}

// Maps that fill helper structures are registered under the class whose loader applies them, so a
// class may have several. The && chain runs from left to right and stops at the first registration
// that gives false; the later ones would then not happen.
[[maybe_unused]] const bool kMapas =
    Registra(TProdutoNeo::ClassInfo(), mapaProduto()) && Registra(TClienteNeo::ClassInfo(), mapaCliente()) &&
    Registra(TClienteNeo::ClassInfo(), mapaNascimento()) && Registra(TClienteNeo::ClassInfo(), mapaParticipante()) &&
    Registra(TFornecedorNeo::ClassInfo(), mapaFornecedor()) &&
    Registra(TFornecedorNeo::ClassInfo(), mapaParticipante()) &&
    Registra(TContaReceberNeo::ClassInfo(), mapaReceber()) && Registra(TContaReceberNeo::ClassInfo(), mapaTitulo()) &&
    Registra(TContaPagarNeo::ClassInfo(), mapaPagar()) && Registra(TContaPagarNeo::ClassInfo(), mapaTitulo());

}  // namespace

// Works in three layers: the base class, the column map, then values that are the same for each
// product.
void TProdutoNeo::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    // These assignments stay after the map so that no earlier step can override them.
    PrecoLivre = true;
    IdMarca = 1;
    IdSubGrupo = 1;
    Fabricacao = false;
    Nacional = true;
    IdGrupoPisCofins = 1;
    Usuario = "IMPLANTACAO";
}

// Fills the client from its own map, then builds one address from the participant map and hands it
// to the client's list.
void TClienteNeo::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Pessoa was set by the map just above, so this test cannot move before it.
    if (Pessoa == 1) {
        TNascimentoNeo nascimento;
        mapaNascimento().Aplica(nascimento, ds);
        if (nascimento.Data) {
            // The natural-person detail is asked for only once there is a date to store in it.
            Detalhe<TPessoaFisica>().Nascimento = *nascimento.Data;
        }
    }
    TParticipanteNeo participante;
    mapaParticipante().Aplica(participante, ds);
    // An unknown code gives an empty city: id 0, no CEP, no UF.
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(participante.CodigoIBGE);
    auto endereco = TEndereco::CreateDoTipo(1);
    preencheEndereco(*endereco, participante);
    endereco->AtribuiCidade(*cidade);
    // The state comes from the city found, not from the row, so an unknown IBGE code leaves it
    // empty.
    endereco->SetUF(cidade->UF);
    // The list takes ownership; endereco is null after this line.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Fills the address the supplier already has, where the client creates a new one and adds it to a
// list.
void TFornecedorNeo::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    TParticipanteNeo participante;
    mapaParticipante().Aplica(participante, ds);
    preencheEndereco(*Endereco, participante);
    Endereco->CEP = participante.Cep;
    // The address keeps the CEP as the source wrote it, while the lookup gets its digits:
    // "01310-100" is searched as "01310100".
    Endereco->SetIdCidade(IdCidadePorCEP(OnlyNumbers(participante.Cep)));
    Usuario = "IMPLANTACAO";
}

std::pair<int32_t, std::string> TContaReceberNeo::BuscaCliente(int32_t idCliente) {
    return UReceberImportado::BuscaCliente(idCliente);
}

// Turns one tb_ct row into a document with a single parcel. The document fields must be loaded
// first, because the parcel is made from the document and the client lookup uses its IdCliente.
void TContaReceberNeo::LoadFromDataSet(TMemDataSet& ds) {
    mapaReceber().Aplica(*this, ds);
    TTituloNeo titulo;
    mapaTitulo().Aplica(titulo, ds);
    QtdeParcela = titulo.QtdeParcelas;
    Origem = "IMP";
    // The lookup starts from the source's client id; the id it returns goes to the parcel and the
    // name to ParcelaUnica.
    auto [id, nome] = BuscaCliente(IdCliente);
    std::unique_ptr<TParcelaReceber> parcela = UReceberImportado::ParcelaUnica(*this, titulo.Vencimento, 0, nome);
    // The row is one instalment of a series, so the second of three is stored as Parcela 2 with
    // QtdeParcela 3, although the document holds this parcel alone.
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = titulo.Parcela;
    parcela->IdCliente = id;
    // With nothing settled, the parcel keeps the balances ParcelaUnica gave it.
    if (titulo.Quitado > Currency()) {
        // For a title of 100 with 40 paid and 60 left, 60 stays pending and 40 is settled. If 110
        // was paid on it because of an addition of 10, nothing is left and the settled part is
        // 100.
        parcela->ValorPendente = titulo.Restante;
        // The settled part of the value (paid and discounted) is what no
        // longer is pending: an addition paid with it goes to no balance.
        parcela->ValorBaixado = Valor - titulo.Restante;
        if (titulo.UltimaAlteracao) {
            parcela->UltimoRecebimento = *titulo.UltimaAlteracao;
        }
    }
    // The parcel is moved away, so all changes to it have to come before this call.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

// Follows the steps of the receivable, with two differences: no person is looked up, and the
// balances are set even when nothing was paid.
void TContaPagarNeo::LoadFromDataSet(TMemDataSet& ds) {
    mapaPagar().Aplica(*this, ds);
    UPagarImportado::Importada(*this);
    TTituloNeo titulo;
    mapaTitulo().Aplica(titulo, ds);
    QtdeParcela = titulo.QtdeParcelas;
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, titulo.Vencimento);
    parcela->IdFornecedor = IdFornecedor;
    // What was paid includes the addition, which goes to the totals: the
    // settled part of the value is what no longer is pending, so that a
    // title paid with an addition is not left with a negative balance.
    parcela->ValorBaixado = Valor - titulo.Restante;
    parcela->ValorPendente = titulo.Restante;
    parcela->Totais.JurosPago = titulo.Acrescimo;
    // Ownership passes to the document's list, so the parcel must be complete by now.
    Parcelas().Adiciona(std::move(parcela));
}

const char* const TDriverNeo::Secao = "Neo";

// The LEFT JOINs keep products that have no stock or price row; those columns are then NULL.
const char* const TDriverNeo::SQLProdutos =
    "SELECT Pdt.id_item, Pdt.descr, Pdt.id_grp_item, Pdt.id_grp_trib, Pdt.id_grp_cfop, Pdt.id_ncm, Pdt.sit, "
    "Pdt.id_und_med, Pdt.id_tp_item, Pdt.cd_fabr, Pdt.id_fabr, Pdt.prod_esp, Pdt.vl_peso_liq, Pdt.vl_peso_brt, "
    "Pdt.cd_ref, Pdt.vl_estq_min, Pdt.vl_estq_max, Pdt.cd_bar, Pdt.num_org, Pdt.aplic, Pdt.id_marca, "
    "Pdt.vl_perc_luc, Pdt.mov_estq, Pdt.item_din, Pdt.item_pes, Pdt.vnd_tot, Pdt.Dt_hr_Cad, Est.Vl_Estq, "
    "Pre.vl_prc_vnd, Pre.vl_cst_rep, Pre.vl_perc_luc, Pre.vl_luc FROM Tb_Item Pdt LEFT JOIN tb_item_estq Est on "
    "(Pdt.id_item = Est.Id_Item) left join tb_item_emp Pre on (Pdt.Id_Item = Pre.Id_Item) ";

// No filter separates clients from suppliers: this query and SQLFornecedores read the same tb_part
// rows, so each participant is offered to both imports under the same id. The LEFT JOIN keeps
// those without a municipality, whose cd_ibge is NULL.
const char* const TDriverNeo::SQLClientes =
    "SELECT Cli.Id_part, Cli.Nome, Cli.Raz_soc, Cli.Cpf_cnpj, Cli.Insc, Cli.Email, Cli.Sit, Cli.Tp_pes, Cli.Rg, "
    "Cli.Rg_exp, Cli.Fone, Cli.Fax, Cli.Cel, Cli.Dt_nasc, Cli.Dt_cad, Cli.Pai, Cli.Mae, Cli.Logr, Cli.Num, Cli.Compl, "
    "Cli.Bairro, Cli.Cep, Cli.ID_MUNIC, Mun.cd_Ibge, Cli.Insc_mun FROM tb_part Cli LEFT JOIN tb_munic Mun ON "
    "(Cli.Id_Munic = Mun.Id_Munic )";

const char* const TDriverNeo::SQLFornecedores =
    "SELECT Fne.Id_part, Fne.Nome, Fne.Raz_soc, Fne.Cpf_cnpj, Fne.Insc, Fne.Email, Fne.Sit, Fne.Tp_pes, Fne.Rg, "
    "Fne.Rg_exp, Fne.Fone, Fne.Fax, Fne.Cel, Fne.Dt_nasc, Fne.Dt_cad, Fne.Pai, Fne.Mae, Fne.Logr, Fne.Num, Fne.Compl, "
    "Fne.Bairro, Fne.Cep, Fne.ID_MUNIC, Mun.cd_Ibge, Fne.Insc_mun FROM tb_part Fne LEFT JOIN tb_munic Mun ON "
    "(Fne.Id_Munic = Mun.Id_Munic )";

// Tp_ct divides tb_ct between the imports, 'R' here and 'P' in SQLPagar. Both queries must go on
// selecting the columns mapaTitulo reads.
const char* const TDriverNeo::SQLReceber =
    "SELECT Rec.id_ct, Rec.tp_ct, Rec.id_part, Rec.nr_doc, Rec.parc, Rec.qtd_parc, Rec.dt_emis, Rec.dt_venc, "
    "Rec.vl_ct, Rec.obs, Rec.stat, Rec.org, Rec.vl_quit, Rec.vl_rest, Rec.vl_sub_tot, Rec.vl_desc, Rec.vl_perc_desc, "
    "Rec.vl_acr, Rec.Dt_hr_ult_alt, Rec.vl_perc_acr FROM tb_ct Rec WHERE Rec.Tp_ct = 'R' Order by Rec.Id_ct";

const char* const TDriverNeo::SQLPagar =
    "SELECT Pag.id_ct, Pag.tp_ct, Pag.id_part, Pag.nr_doc, Pag.parc, Pag.qtd_parc, Pag.dt_emis, Pag.dt_venc, "
    "Pag.vl_ct, Pag.obs, Pag.stat, Pag.org, Pag.vl_quit, Pag.vl_rest, Pag.vl_sub_tot, Pag.vl_desc, Pag.vl_perc_desc, "
    "Pag.vl_acr, Pag.Dt_hr_ult_alt, Pag.vl_perc_acr FROM TB_CT Pag WHERE Pag.Tp_ct = 'P' Order by Pag.Id_ct";

// The aliases matter, since CopiaPorSQL is given nothing else about the columns than this query.
const char* const TDriverNeo::SQLMarcas =
    "SELECT Id_Marca As IdMarca, Descr as Descricao, 'IMPORTACAO' AS Usuario FROM Tb_Marca";

// Type 1 and 'REV' are constants of the query, the same for each group whatever the source says.
const char* const TDriverNeo::SQLGrupos =
    "SELECT Id_Grp_item AS IdGrupo, 1 AS IdTipo, 'REV' AS Tipo, Descr as Descricao, 'IMPORTACAO' AS Usuario FROM "
    "Tb_Grp_Item ";

// One row whatever the source holds: the products sold by weight name the
// class even when the source has no item group.
const char* const TDriverNeo::SQLClasseBalanca =
    "SELECT 2 AS IdClasse, 'BALANCA' as Descricao, 'IMPORTACAO' AS Usuario";

TDriverNeo::TDriverNeo() = default;

TDriverNeo::~TDriverNeo() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The connection itself is released by FConexao after this body, once nothing points at it any
    // more.
    Conexao = nullptr;
}

// Opens the connection, offers the imports, then attaches the preparatory copies to the product
// import.
void TDriverNeo::Inicializar() {
    FConexao = UOrigemServidor::AbrePostgres(*this, Secao);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoNeo::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteNeo::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorNeo::ClassInfo(), SQLFornecedores},
        {TImportReceber::ClassInfo(), TContaReceberNeo::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarNeo::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    // The three procedures hang on the product import because its rows refer to what they create,
    // above all class 2 for goods sold by weight. Each is bound to this driver and receives the
    // source and target connections when it runs.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverNeo::CopiaMarcas, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverNeo::CopiaGrupos, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverNeo::CriaClasseBalanca, this);
}

void TDriverNeo::CopiaMarcas(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLMarcas, "TestMarca");
}

void TDriverNeo::CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLGrupos, "TestGrupo");
}

// The query has no FROM, which PostgreSQL allows, so the class goes through the same copy routine
// as the brands and groups although no source table holds it.
void TDriverNeo::CriaClasseBalanca(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLClasseBalanca, "TestClasse");
}
