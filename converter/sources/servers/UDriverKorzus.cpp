/*
 * Reads products, clients, suppliers, receivables and payables from a PostgreSQL database.
 * Inicializar opens the connection, pairs each import with its record class and query, and
 * registers three table copies to run before the products. The record classes apply static column
 * maps to the row: direct fields go straight into the record, while values that must be combined,
 * such as packaging, address and title amounts, pass through small structs first. Person codes are
 * kept as they are, which is how a title finds its client or supplier.
 */
#include "converter/sources/servers/UDriverKorzus.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using ULeituraTexto::MarcadoComS;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// --- products --------------------------------------------------------------

// The packaging: the unit with its quantity.
struct TEmbalagemKorzus {
    // Taken from codunidade as text; it means little without the quantity beside it.
    std::string Unidade;
    double Fator = 0;
};

// The short description is the product's name in the target; a blank one
// keeps the description, so that no product loses its name.
void descricaoReduzida(TProdutoVorn& p, std::string texto) {
    if (!SysUtils::Trim(texto).empty()) {
        // Overwrites the name that SetDescricao has already written.
        p.DescComum = std::move(texto);
    }
}

// The source's three costs stay apart: customediocompra goes to CustoReposicao, precocompra to
// CustoFabrica and customediovenda to CustoNota.
void custoReposicao(TProdutoVorn& p, double custo) { p.CustoReposicao = custo; }
void custoFabrica(TProdutoVorn& p, double custo) { p.CustoFabrica = custo; }
void custoNota(TProdutoVorn& p, double custo) { p.CustoNota = custo; }
// Read as Currency and turned into a double only for the setter.
void precoVenda(TProdutoVorn& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }

// The order of the entries matters. With descricao "ARROZ BRANCO TIPO 1" and descricaoreduzida
// "ARROZ T1", the product ends with "ARROZ T1" in DescComum; the other way round, the setter of
// the description would write over it.
const TMapaLeitura<TProdutoKorzus>& mapaProduto() {
    static const TMapaLeitura<TProdutoKorzus> mapa{
        Campo("codproduto", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("descricao", &TProdutoVorn::SetDescricao, URegrasLeitura::DescricaoOuSemDescricao),
        // After the description, whose setter wrote it too.
        Campo("descricaoreduzida", &descricaoReduzida, Texto),
        Campo("ativo", &TProdutoVorn::Ativo, MarcadoComS),
        Campo("dtacadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("codigobarra", &TProdutoVorn::SetCodBarras, Texto),
        Campo("pesobruto", &TProdutoVorn::PesoBruto, Real),
        Campo("pesoliquido", &TProdutoVorn::PesoLiquido, Real),
        Campo("qtdminima", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("qtdmaxima", &TProdutoVorn::EstoqueMaximo, Inteiro),
        Campo("qtdcritica", &TProdutoVorn::EstoqueCritico, Inteiro),
        Campo("customediocompra", &custoReposicao, Real),
        Campo("precocompra", &custoFabrica, Real),
        Campo("customediovenda", &custoNota, Real),
        Campo("codigocest", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("precovenda", &precoVenda, Decimal),
        Campo("editadescricaovenda", &TProdutoVorn::DescricaoEditavel, MarcadoComS),
        Campo("editaprecovenda", &TProdutoVorn::PrecoLivre, MarcadoComS),
        Campo("saldoliquido", &TProdutoKorzus::Estoque, Decimal),
    };
    return mapa;
}

// Unit and quantity are collected here because the unit of measure is made from both at once,
// while a map entry sees one column.
const TMapaLeitura<TEmbalagemKorzus>& mapaEmbalagem() {
    static const TMapaLeitura<TEmbalagemKorzus> mapa{
        Campo("codunidade", &TEmbalagemKorzus::Unidade, Texto),
        Campo("qtdembalagem", &TEmbalagemKorzus::Fator, Real),
    };
    return mapa;
}

// --- persons -----------------------------------------------------------------

// The address columns clients and suppliers share.
struct TEnderecoKorzus {
    // City and state stay as texts, since the target wants a city id that is looked up from the
    // two together.
    std::string Logradouro, Complemento, Bairro, CEP, Cidade, UF, Numero, Telefone, Email, HomePage;
};

// In the queries "numero" is the house number; the phone's own Numero column is renamed to
// Telefone there, so that the two do not collide.
const TMapaLeitura<TEnderecoKorzus>& mapaEndereco() {
    static const TMapaLeitura<TEnderecoKorzus> mapa{
        Campo("logradouro", &TEnderecoKorzus::Logradouro, Texto),
        Campo("complemento", &TEnderecoKorzus::Complemento, Texto),
        Campo("bairro", &TEnderecoKorzus::Bairro, Texto),
        Campo("cep", &TEnderecoKorzus::CEP, Texto),
        Campo("cidade", &TEnderecoKorzus::Cidade, Texto),
        Campo("uf", &TEnderecoKorzus::UF, Texto),
        Campo("numero", &TEnderecoKorzus::Numero, Texto),
        Campo("telefone", &TEnderecoKorzus::Telefone, Texto),
        Campo("email", &TEnderecoKorzus::Email, Texto),
        Campo("homepage", &TEnderecoKorzus::HomePage, Texto),
    };
    return mapa;
}

// The city found by its name within its UF (0 when none matches).
void preencheEndereco(TEndereco& endereco, const TEnderecoKorzus& origem) {
    endereco.Endereco = origem.Logradouro;
    endereco.Complemento = origem.Complemento;
    endereco.Bairro = origem.Bairro;
    endereco.CEP = origem.CEP;
    endereco.Numero = origem.Numero;
    // The state narrows the search, because a name such as Bom Jesus belongs to cities in several
    // states.
    endereco.SetIdCidade(IdCidadePorNome(origem.UF, origem.Cidade));
    endereco.SetTelefone(origem.Telefone);
    endereco.Email = origem.Email;
    endereco.HomePage = origem.HomePage;
}

// Only the exact capital "J" is a company; "F", "j" and an empty text all count as a natural
// person.
bool pessoaJuridica(std::string_view tipo) { return tipo == "J"; }

// The source gives just the number, so the second part stays empty and the date is the moment of
// the import.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// The target's code is 0 for a company and 1 for a person: "J" gives 0, "F" gives 1.
uint8_t pessoaCliente(std::string_view tipo) { return pessoaJuridica(tipo) ? 0 : 1; }

// The person's code becomes the client's id. Receivables carry the same codpessoa, so changing
// this entry alone would cut them off from their clients.
const TMapaLeitura<TClienteKorzus>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteKorzus> mapa{
        Campo("codpessoa", &C::IdCliente, Inteiro),
        Campo("cpfcnpj", &C::CPFCNPJ, SoDigitos),
        Campo("rgie", &C::RG, identidade),
        Campo("nomerazao", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("nomefantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("dtacadastro", &C::DataCadastro, Data),
        Campo("anotacao", &C::Obs, Texto),
        Campo("tpopessoa", &C::Pessoa, pessoaCliente),
        Campo("ieprodutor", &C::InscProdutor, Texto),
    };
    return mapa;
}

using UFornecedorVorn::TFornecedorBase;

// The annotation is one line of the supplier's notes; none adds no line.
void obs(TFornecedorBase& f, std::string texto) {
    if (!texto.empty()) {
        f.Obs.push_back(std::move(texto));
    }
}
uint8_t pessoaFornecedor(std::string_view tipo) { return pessoaJuridica(tipo) ? 0 : 1; }

// Differs from the client's map where the target does: rgie stays a plain text, the registration
// date becomes DataAdmissao, and ecolaborador marks the employees that the same query brings
// along.
const TMapaLeitura<TFornecedorKorzus>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorKorzus> mapa{
        Campo("codpessoa", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("cpfcnpj", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("rgie", &TFornecedorBase::RGIE, Texto),
        Campo("nomerazao", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("nomefantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("dtacadastro", &TFornecedorBase::DataAdmissao, Data),
        Campo("anotacao", &obs, Texto),
        Campo("tpopessoa", &TFornecedorBase::Pessoa, pessoaFornecedor),
        Campo("ecolaborador", &TFornecedorBase::Colaborador, MarcadoComS),
    };
    return mapa;
}

// --- receivables and payables ------------------------------------------------

// What a title row gives besides the document's own fields.
struct TTituloKorzus {
    int32_t Parcela = 0;
    TDateTime Vencimento = 0;
    // Empty when the row has no payment date, which keeps an unpaid title apart from one paid on
    // some default date.
    std::optional<TDateTime> Pagamento;
    Currency ValorPago;
    // What is still open of the title's value. Both kinds of title work out their settled part
    // from it and not from ValorPago, which may include interest and fines.
    Currency ValorFaltando;
    // Interest and fine are used by the payables only.
    Currency Juros;
    Currency Multa;
};

// Holds the fields of the document itself; due date, payment and amounts of the same row come
// through mapaTitulo.
const TMapaLeitura<TContaReceberKorzus>& mapaReceber() {
    using D = ::TContaReceber;
    static const TMapaLeitura<TContaReceberKorzus> mapa{
        Campo("codpessoa", &D::IdCliente, Inteiro),
        Campo("titulo", &D::Documento, Texto),
        Campo("historico", &D::Complemento, Texto),
        Campo("dataemissao", &D::Emissao, Data),
        Campo("valor", &D::Valor, Decimal),
        Campo("nroparcelas", &D::QtdeParcela, Inteiro),
    };
    return mapa;
}

const TMapaLeitura<TContaPagarKorzus>& mapaPagar() {
    static const TMapaLeitura<TContaPagarKorzus> mapa{
        Campo("codpessoa", &TContaPagar::IdFornecedor, Inteiro),
        Campo("titulo", &TContaPagar::Documento, Texto),
        Campo("historico", &TContaPagar::Complemento, Texto),
        Campo("dataemissao", &TContaPagar::Emissao, Data),
        Campo("valor", &TContaPagar::Valor, Decimal),
    };
    return mapa;
}

// The instalment count is read apart: the payable's origin sets its own.
struct TQtdeParcelas {
    int32_t Qtde = 0;
};
// Applied after the payable's origin has been set, so that the row's count is the one that stays.
const TMapaLeitura<TQtdeParcelas>& mapaQtdeParcelas() {
    static const TMapaLeitura<TQtdeParcelas> mapa{Campo("nroparcelas", &TQtdeParcelas::Qtde, Inteiro)};
    return mapa;
}

// Serves receivables and payables alike, which requires both queries to deliver these columns
// under the same names.
const TMapaLeitura<TTituloKorzus>& mapaTitulo() {
    static const TMapaLeitura<TTituloKorzus> mapa{
        Campo("parcela", &TTituloKorzus::Parcela, Inteiro),
        Campo("datavencimento", &TTituloKorzus::Vencimento, Data),
        Campo("datapagamento", &TTituloKorzus::Pagamento, Data),
        Campo("valorpago", &TTituloKorzus::ValorPago, Decimal),
        Campo("valorfaltando", &TTituloKorzus::ValorFaltando, Decimal),
        Campo("valorpagojuros", &TTituloKorzus::Juros, Decimal),
        Campo("valorpagomulta", &TTituloKorzus::Multa, Decimal),
    };
    return mapa;
}

// Runs the registrations at start-up, from left to right; the chain stops at the first that
// returns false. Classes that read a row through several maps are registered once for each.
[[maybe_unused]] const bool kMapas =
    Registra(TProdutoKorzus::ClassInfo(), mapaProduto()) && Registra(TProdutoKorzus::ClassInfo(), mapaEmbalagem()) &&
    Registra(TClienteKorzus::ClassInfo(), mapaCliente()) && Registra(TClienteKorzus::ClassInfo(), mapaEndereco()) &&
    Registra(TFornecedorKorzus::ClassInfo(), mapaFornecedor()) &&
    Registra(TFornecedorKorzus::ClassInfo(), mapaEndereco()) &&
    Registra(TContaReceberKorzus::ClassInfo(), mapaReceber()) &&
    Registra(TContaReceberKorzus::ClassInfo(), mapaTitulo()) && Registra(TContaPagarKorzus::ClassInfo(), mapaPagar()) &&
    Registra(TContaPagarKorzus::ClassInfo(), mapaQtdeParcelas()) &&
    Registra(TContaPagarKorzus::ClassInfo(), mapaTitulo());

}  // namespace

void TProdutoKorzus::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TEmbalagemKorzus embalagem;
    mapaEmbalagem().Aplica(embalagem, ds);
    // Done after the map, with both halves known: "CX" and 12 make a unit CX of factor 12.
    SetUnidade(MontaUndMedida(embalagem.Unidade, embalagem.Fator));
}

void TClienteKorzus::LoadFromDataSet(TMemDataSet& ds) {
    mapaCliente().Aplica(*this, ds);
    TEnderecoKorzus origem;
    mapaEndereco().Aplica(origem, ds);
    // A client holds a list of addresses, so a new one of type 1 is made, filled and handed over.
    // After the move the local pointer is empty and must not be used.
    auto endereco = TEndereco::CreateDoTipo(1);
    preencheEndereco(*endereco, origem);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

void TFornecedorKorzus::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    TEnderecoKorzus origem;
    mapaEndereco().Aplica(origem, ds);
    // A supplier has a single address that already exists, so it is filled in place.
    preencheEndereco(*Endereco, origem);
    Usuario = "IMPLANTACAO";
}

// Gives an id and a name for the client by way of the lookup shared by the imported receivables;
// the loading below uses only the name.
std::pair<int32_t, std::string> TContaReceberKorzus::BuscaCliente(int32_t idCliente) {
    return UReceberImportado::BuscaCliente(idCliente);
}

// Each source row becomes a document with one instalment. Row 2 of 3 gives a document whose only
// instalment has Parcela 2 and QtdeParcela 3. The document's map has to run first, because the
// client lookup, the instalment and the settled amount all use the fields it fills.
void TContaReceberKorzus::LoadFromDataSet(TMemDataSet& ds) {
    mapaReceber().Aplica(*this, ds);
    Origem = "IMP";
    TTituloKorzus titulo;
    mapaTitulo().Aplica(titulo, ds);
    const std::string nome = BuscaCliente(IdCliente).second;
    std::unique_ptr<TParcelaReceber> parcela = UReceberImportado::ParcelaUnica(*this, titulo.Vencimento, 0, nome);
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = titulo.Parcela;
    parcela->IdCliente = IdCliente;
    // Without a payment the amounts stay as ParcelaUnica made them. For a value of 100 with 45
    // paid, 5 of it interest, and 60 open, the pending part is 60 and the settled part 40, which
    // add up to 100 again.
    if (titulo.ValorPago > Currency()) {
        parcela->ValorPendente = titulo.ValorFaltando;
        // What is no longer pending is settled, so that the instalment's
        // value is its settled and its pending parts.
        parcela->ValorBaixado = Valor - titulo.ValorFaltando;
        // Without a date the field is left alone, even when something was paid.
        if (titulo.Pagamento) {
            parcela->UltimoRecebimento = *titulo.Pagamento;
        }
    }
    // The document takes over the instalment, which is complete by now.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

// Makes a payable with one instalment out of each row, in the same order as the receivable:
// document fields first, then the instalment that depends on them.
void TContaPagarKorzus::LoadFromDataSet(TMemDataSet& ds) {
    mapaPagar().Aplica(*this, ds);
    UPagarImportado::Importada(*this);
    TQtdeParcelas qtde;
    mapaQtdeParcelas().Aplica(qtde, ds);
    // Has to follow Importada, which sets a count of its own and would otherwise replace the
    // row's.
    QtdeParcela = qtde.Qtde;
    TTituloKorzus titulo;
    mapaTitulo().Aplica(titulo, ds);
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, titulo.Vencimento);
    parcela->IdFornecedor = IdFornecedor;
    // What was paid includes interest and fines, which go to the totals:
    // the settled part of the value is what no longer is pending, so that a
    // title paid with interest is not left with a negative balance.
    parcela->ValorBaixado = Valor - titulo.ValorFaltando;
    parcela->ValorPendente = titulo.ValorFaltando;
    parcela->Totais.JurosPago = titulo.Juros;
    parcela->Totais.MultaPaga = titulo.Multa;
    Parcelas().Adiciona(std::move(parcela));
}

const char* const TDriverKorzus::Secao = "Korzus";

// A product without a stock row is kept by the LEFT JOIN, with a null balance. The map finds its
// values by these column names.
const char* const TDriverKorzus::SQLProdutos =
    "SELECT Pdt.Codproduto, Pdt.Descricao, Pdt.Descricaoreduzida, Pdt.Ativo, Pdt.Dtacadastro, Pdt.Codigobarra, "
    "Pdt.Pesoliquido, Pdt.Pesobruto, Pdt.Qtdminima, Pdt.Qtdmaxima, Pdt.Qtdcritica, Pdt.Codunidade, Pdt.Codmarca, "
    "Pdt.Codgrupo, Pdt.Codsubgrupo, Pdt.Precocompra, Pdt.Precocompraanterior, Pdt.Precovenda, Pdt.Margemlucro, "
    "Pdt.Customediocompra, Pdt.Customediovenda, Pdt.Pesavel, Pdt.Qtdembalagem, Pdt.Editadescricaovenda, "
    "Pdt.Editaprecovenda, Pdt.Codigoncm, Pdt.Codigoextipi, Pdt.Codigocest, Pdt.Codigobarratrib, Pdt.DtaCadastro, "
    "Pdt.Semcodigogtin, Est.saldoliquido FROM Produto Pdt LEFT JOIN ProdutoEstoque Est ON (Pdt.codproduto = "
    "Est.codproduto)";

// Only persons flagged as clients. Address and phone come by LEFT JOIN, so a client who has
// neither is still delivered.
const char* const TDriverKorzus::SQLClientes =
    "SELECT Cli.Codpessoa, Cli.Nomefantasia, Cli.Nomerazao, Cli.Dtacadastro, Cli.Tpopessoa, Cli.Cpfcnpj, Cli.Email, "
    "Cli.Homepage, Cli.Anotacao, Cli.Ieprodutor, Cli.Rgie, Cli.eprodutor, Pen.Logradouro, Pen.Complemento, "
    "Pen.Bairro, Pen.Cep, Pen.Cidade, Pen.UF, Pen.Numero, Fon.Numero as Telefone FROM Pessoa Cli LEFT JOIN "
    "PessoaEndereco Pen on (Cli.CodPessoa = Pen.CodPessoa) LEFT JOIN PessoaTelefone Fon on (Cli.codPessoa = "
    "Fon.CodPEssoa) WHERE Cli.ecliente = 'S' ";

// Employees come in as suppliers too, even when they are not flagged as such; EColaborador is
// selected so that the record can tell them apart.
const char* const TDriverKorzus::SQLFornecedores =
    "SELECT Cli.Codpessoa, Cli.Nomefantasia, Cli.Nomerazao, Cli.Dtacadastro, Cli.Tpopessoa, Cli.Cpfcnpj, Cli.Email, "
    "Cli.Homepage, Cli.Anotacao, Cli.Rgie, Cli.Ieprodutor, Cli.EColaborador, Pen.Logradouro, Pen.Complemento, "
    "Pen.Bairro, Pen.Cep, Pen.Cidade, Pen.UF, Pen.Numero, Fon.Numero as Telefone FROM Pessoa Cli LEFT JOIN "
    "PessoaEndereco Pen on (Cli.CodPessoa = Pen.CodPessoa) LEFT JOIN PessoaTelefone Fon on (Cli.codPessoa = "
    "Fon.CodPEssoa) WHERE Cli.EFornecedor = 'S' or Cli.EColaborador = 'S' ";

// There is no condition, so settled titles are read as well as open ones.
const char* const TDriverKorzus::SQLReceber =
    "SELECT codpessoa, codtipotitulo, titulo, parcela, nroparcelas, dataemissao, datavencimento, datapagamento, "
    "historico, valor, valorpago, valorfaltando, valorpagomulta, valorpagojuros, valorpagoacrescimo, "
    "valorpagodesconto FROM FinContasReceber ";

const char* const TDriverKorzus::SQLPagar =
    "SELECT codpessoa, codtipotitulo, titulo, parcela, nroparcelas, dataemissao, datavencimento, datapagamento, "
    "historico, valor, valorpago, valorfaltando, valorpagomulta, valorpagojuros, valorpagoacrescimo, "
    "valorpagodesconto FROM FinContasPagar ";

// The aliases rename the source's columns for the copy, and the fixed text fills Usuario in every
// row.
const char* const TDriverKorzus::SQLMarcas =
    "SELECT CodMarca As IdMarca, Descricao, 'IMPORTACAO' AS Usuario FROM Estmarca";

// The source's groups all arrive with IdTipo 1 and Tipo 'REV', given here as constants.
const char* const TDriverKorzus::SQLGrupos =
    "SELECT CodGrupo AS IdGrupo, 1 AS IdTipo, 'REV' AS Tipo, Descricao, 'IMPORTACAO' AS Usuario FROM "
    "EstGrupoProduto ";

// A sub-group keeps the code of its group, so the group codes must be copied unchanged as well.
const char* const TDriverKorzus::SQLSubGrupos =
    "SELECT CodGrupo as IdGrupo, CodSubGrupo as IdSubGrupo, Descricao, 'IMPORTACAO' AS Usuario FROM "
    "EstSubGrupoProduto";

// Defined where TSourceConnection is a full type, as the unique_ptr in the class requires.
TDriverKorzus::TDriverKorzus() = default;

TDriverKorzus::~TDriverKorzus() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Cleared because FConexao is destroyed before the base class that holds this pointer.
    Conexao = nullptr;
}

void TDriverKorzus::Inicializar() {
    FConexao = UOrigemServidor::AbrePostgres(*this, Secao);
    // A pointer without ownership; it is valid as long as FConexao is.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoKorzus::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteKorzus::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorKorzus::ClassInfo(), SQLFornecedores},
        {TImportReceber::ClassInfo(), TContaReceberKorzus::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarKorzus::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    // The three copies belong to the product import alone. Groups are registered ahead of the
    // sub-groups, which refer to them by IdGrupo.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverKorzus::CopiaMarcas, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverKorzus::CopiaGrupos, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverKorzus::CopiaSubGrupos, this);
}

void TDriverKorzus::CopiaMarcas(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLMarcas, "TestMarca");
}

void TDriverKorzus::CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLGrupos, "TestGrupo");
}

void TDriverKorzus::CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TestSubGrupo");
}
