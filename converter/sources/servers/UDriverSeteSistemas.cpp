/*
 * Moves suppliers, clients, products, receivables and payables from a SQL Server database into the
 * converter's own records. Inicializar opens the connection and pairs each import with a reader
 * class and its SELECT. The import hands each reader a row, which it reads through static maps
 * that tie a column name to a field and a converter. Values that belong to an address, an identity
 * document or an instalment land first in a small struct, and the reader then places them. A
 * column renamed in a SELECT must be renamed in its map too. Source codes are kept as ids, so the
 * links between records hold.
 */
#include "converter/sources/servers/UDriverSeteSistemas.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;
using ULeituraTexto::MarcadoComS;
using UValoresServidor::Moeda;

// Inicializar hands this to PedeServidor when it asks for the server's configuration.
const char* const TDriverSeteSistemas::Secao = "Sete";

// The LEFT JOIN keeps a supplier whose municipality is not found; its CodigoIBGE then comes as
// NULL.
const char* const TDriverSeteSistemas::SQLFornecedores =
    "SELECT f.CodFornecedor, f.NomeFantasia, f.RazaoSocial, f.TipoPessoa, f.cnpj_cpf, f.InscricaoEstadual, "
    "f.Contato, f.CelularContato, f.RegimeTributario, f.Email, f.Endereco, f.Bairro, f.Cep, f.Complemento, "
    "f.Telefone, f.Fax, c.CodigoIBGE FROM Fornecedor f LEFT JOIN Municipio c ON (c.CodMunicipio=f.CodMunicipio)";

// Two note columns are joined under the alias obs, the name mapaCliente looks up. As with
// suppliers, the LEFT JOIN keeps clients without a municipality.
const char* const TDriverSeteSistemas::SQLClientes =
    "SELECT Cli.CodCliente, Cli.Nome, Cli.NomeFantasia, Cli.TipoPessoa, Cli.NomeFantasia, Cli.Endereco, "
    "Cli.Bairro, Cli.CEP, Cli.Numero, Cli.Complemento, Cli.Telefone, Cli.CNPJ_CPF, Cli.Contato, "
    "Cli.InscricaoEstadual, Cli.EMail, Cli.Observacao +' '+ Cli.Observacao2 as obs, Cli.DataNascimento, "
    "Cli.NomePai, Cli.NomeMae, Cli.Celular, Cli.Ativo, Cli.RG, Cli.OrgaoEmissorRG, Cli.UFOrgaoEmissorRG, "
    "c.CodigoIBGE FROM Cliente Cli LEFT JOIN Municipio c ON (c.CodMunicipio = Cli.CodMunicipio)";

// The three LEFT JOINs keep products that have no cost or stock row, with NULL in those columns.
// Both stock tables call their balance SaldoAtual, so the aliases EstoqueFisico and
// EstoqueContabil are what tells them apart in mapaProduto.
const char* const TDriverSeteSistemas::SQLProdutos =
    "SELECT Pro.CodProduto, Pro.Nome, Pro.Descricao, Pro.CodUnidadeMedida, Pro.DataCadastro, "
    "Pro.CodFornecedorPadrao, Pro.PercentualComissao, Pro.CodGrupoTributacao, Pro.CodClasseProduto, "
    "Pro.CodCategoriaProduto, Pro.CodigoReferencia, Pro.CodigoOriginal, Pro.CodigoFabricante, "
    "Pro.CodigoFornecedor, Pro.DataUltimaVenda, CAST(Pro.PrecoVenda as Float) PrecoVenda, "
    "CAST(Pro.MargemLucro as Float) MargemLucro, CAST(Pro.CustoMedio as Float) CustoMedio, "
    "CAST(Pro.ValorCustoReposicao as Float) ValorCustoReposicao, CAST(Pro.CustoAtual as Float) CustoAtual, "
    "CAST(Pro.UltimoPrecoCompra as Float) UltimoPrecoCompra, CAST(Cup.CustoCompra as Float) CustoCompra, "
    "CAST(Pro.PrecoVendaAnterior as Float) PrecoVendaAnterioras, Pro.Ativo, Pro.MovimentaEstoque, "
    "Pro.Aplicacao, Pro.Endereco, Pro.ControlaLote, Pro.NCM, Pro.CodigoBarras1, Pro.CodGrupoProduto, "
    "CAST(Est.SaldoAtual as Float) EstoqueFisico, CAST(Estf.SaldoAtual as Float) EstoqueContabil FROM Produto "
    "Pro LEFT JOIN CustoProduto Cup on (Pro.CodProduto = Cup.CodProduto) LEFT JOIN SaldoEstoque Est on "
    "(Pro.CodProduto = Est.CodProduto) LEFT JOIN SaldoEstoqueFiscal Estf on (Pro.CodProduto = Estf.CodProduto)";

// Takes only what is still owed to company 1: not renegotiated, not of status 'C', with a balance
// above zero. A row whose Status or SaldoReceber is NULL fails the comparison and stays out as
// well. Dates come as day-first text, 5 March 2020 as 05/03/2020, so the Data converter has to
// read them in that order.
const char* const TDriverSeteSistemas::SQLReceber =
    "SELECT CodEmpresa, CodContaReceber, Parcela, CodCliente, FORMAT(DataEmissao, 'dd/MM/yyyy') DataEmissao, "
    "FORMAT(DataVencimento, 'dd/MM/yyyy') DataVencimento, CAST(Valor as Float) Valor, Historico + ' ' + "
    "Observacao as Obs, CAST(ValorRecebido as Float) ValorRecebido, FORMAT(DataRecebimento, 'dd/MM/yyyy') "
    "DataRecebimento, SaldoReceber, CAST(ValorDocumento as Float) ValorDocumento, QuantidadeParcelas FROM "
    "ContaReceber WHERE CodRenegociacaoContaReceber is null and Status <> 'C' and CodEmpresa = 1 and "
    "SaldoReceber > 0 ORDER BY CodEmpresa, CodCliente";

// Open payables of all companies, without the company filter of SQLReceber. Status 'C' and 'B' are
// left out, and so is a NULL Status, because a comparison with NULL is never true.
const char* const TDriverSeteSistemas::SQLPagar =
    "SELECT CodContaPagar, Parcela, CodTipoTitulo, CodFornecedor, FORMAT(DataEmissao, 'dd/MM/yyyy') "
    "DataEmissao, FORMAT(DataVencimento, 'dd/MM/yyyy') DataVencimento, CAST(Valor as Float) Valor, "
    "CAST(SaldoPagar as Float) SaldoPagar, CAST(ValorPago as Float) ValorPago, Historico + ' ' + Observacao as "
    "Obs, Status, CodNatureza, NumeroDocumento, CAST(PercentualMulta as Float) PercentualMulta, "
    "CodRenegociacaoContaPagar, Situacao, CodEmpresa FROM ContaPagar WHERE SaldoPagar > 0 AND Status <> 'C' "
    "AND Status <> 'B' ";

// Each source group becomes a sub-group of group 1 under its own number: source group 7 is
// sub-group 7. Products carry that same number into IdSubGrupo, so the ids must not be renumbered
// here.
const char* const TDriverSeteSistemas::SQLSubGrupos =
    "SELECT Gru.CodGrupoProduto as IdSubGrupo, 1 AS IdGrupo, Gru.Nome as Descricao, 'IMPORTACAO' AS Usuario FROM "
    "GrupoProduto Gru ";

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;
using UFornecedorVorn::TFornecedorBase;

// --- shared by suppliers and clients ------------------------------------------

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
// Both uses of the Email column go through this, so the address and the salesperson get the same
// spelling.
std::string minusculaSemAcento(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

// The house number Sete keeps inside the street text.
std::string numeroDaRua(std::string_view rua) { return NumeroOuSN(URegrasLeitura::NumeroDaRua(rua)); }

// Only an exact "J" counts as a legal person; "F", "j" or a blank all make a natural one.
bool pessoaJuridica(std::string_view tipo) { return tipo == "J"; }
// 0 is a legal person and 1 a natural one. TClienteSete tests for the 1 before it stores the
// parents.
uint8_t pessoa(std::string_view tipo) { return pessoaJuridica(tipo) ? 0 : 1; }

// The address columns suppliers and clients share, and the IBGE code of
// their municipality.
struct TEnderecoSete {
    int CodigoIBGE = 0;
    std::string Endereco, Bairro, CEP, Complemento, Telefone, Email;
};

// One map serves two queries that spell some columns differently (Cep and CEP, Email and EMail),
// so it relies on column names matching whatever their case. It is built on the first call and
// shared afterwards.
const TMapaLeitura<TEnderecoSete>& mapaEndereco() {
    static const TMapaLeitura<TEnderecoSete> mapa{
        Campo("CodigoIBGE", &TEnderecoSete::CodigoIBGE, Inteiro),
        Campo("Endereco", &TEnderecoSete::Endereco, Texto),
        Campo("Bairro", &TEnderecoSete::Bairro, semAcento),
        Campo("Cep", &TEnderecoSete::CEP, SoDigitos),
        Campo("Complemento", &TEnderecoSete::Complemento, Texto),
        Campo("Telefone", &TEnderecoSete::Telefone, Texto),
        Campo("Email", &TEnderecoSete::Email, minusculaSemAcento),
    };
    return mapa;
}

// The address filled in place; the city of the IBGE code (none: 0).
// Answers the city's UF.
std::string preencheEndereco(TEndereco& endereco, const TEnderecoSete& origem) {
    // The result is used without a null check, so an unknown code has to come back as a city
    // object whose IdCidade is 0.
    std::unique_ptr<TCidade> cidade = CidadePorCodigoIBGE(origem.CodigoIBGE);
    endereco.IdCidade = cidade->IdCidade;
    endereco.Endereco = MaiusculaSemAcento(origem.Endereco);
    // Taken from the text as the source has it; the street stored above is not cut, so it still
    // holds the number.
    endereco.Numero = numeroDaRua(origem.Endereco);
    endereco.Bairro = origem.Bairro;
    endereco.CEP = origem.CEP;
    endereco.Complemento = origem.Complemento;
    endereco.SetTelefone(origem.Telefone);
    endereco.Email = origem.Email;
    // Without a city the UF is empty, whatever the city object holds. Suppliers store this answer,
    // clients ignore it.
    return cidade->IdCidade != 0 ? cidade->UF : std::string();
}

// --- suppliers ------------------------------------------------------------------

// The e-mail is the address's (EMAIL) and the salesperson's.
void emailVendedor(TFornecedorBase& f, std::string email) { f.VendedorEmail = std::move(email); }

// CodFornecedor becomes IdFornecedor unchanged, and mapaPagar reads the same code, which is how a
// payable finds its supplier.
const TMapaLeitura<TFornecedorSete>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorSete> mapa{
        Campo("CodFornecedor", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("NomeFantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcento),
        Campo("RazaoSocial", &TFornecedorBase::Nome, MaiusculaSemAcento),
        Campo("TipoPessoa", &TFornecedorBase::Pessoa, pessoa),
        Campo("cnpj_cpf", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("InscricaoEstadual", &TFornecedorBase::RGIE, Texto),
        Campo("Contato", &TFornecedorBase::Contato, MaiusculaSemAcento),
        Campo("CelularContato", &TFornecedorBase::ContatoFone, SoDigitos),
        Campo("Email", &emailVendedor, minusculaSemAcento),
    };
    return mapa;
}

// The fax is the supplier's alone.
struct TFaxSete {
    // Starts empty, so Endereco->Fax is blank when the map writes nothing.
    std::string Fax;
};
// Kept apart from mapaEndereco because clients use that map too and SQLClientes has no Fax column.
const TMapaLeitura<TFaxSete>& mapaFax() {
    static const TMapaLeitura<TFaxSete> mapa{Campo("Fax", &TFaxSete::Fax, SoDigitos)};
    return mapa;
}

// --- clients --------------------------------------------------------------------

// What a client row gives besides the client's own fields: the parents and
// the identity document, kept for a natural person.
struct TPessoaSete {
    // InscricaoEstadual is here, not in mapaCliente, because the reader needs its text twice: for
    // SetRGIE and to choose indIEDest.
    std::string Pai, Mae, RG, Orgao, UFOrgao, InscricaoEstadual;
};

// The issuing body and its state are trimmed already here, since orgaoExpedidor tests them for
// empty and joins them as they are. The parents and the RG are trimmed later, in LoadFromDataSet.
const TMapaLeitura<TPessoaSete>& mapaPessoa() {
    static const TMapaLeitura<TPessoaSete> mapa{
        Campo("NomePai", &TPessoaSete::Pai, Texto),
        Campo("NomeMae", &TPessoaSete::Mae, Texto),
        Campo("RG", &TPessoaSete::RG, Texto),
        Campo("OrgaoEmissorRG", &TPessoaSete::Orgao, Aparado),
        Campo("UFOrgaoEmissorRG", &TPessoaSete::UFOrgao, Aparado),
        Campo("InscricaoEstadual", &TPessoaSete::InscricaoEstadual, Texto),
    };
    return mapa;
}

// A writer function, because a member pointer on the client cannot reach a field inside its
// Contato.
void contato(::TCliente& c, std::string nome) { c.Contato.Nome = std::move(nome); }
void celularContato(::TCliente& c, std::string fone) { c.Contato.FoneResidencial = std::move(fone); }

// CodCliente becomes IdCliente as it is; receivables refer to their client by the same code. The
// state registration, parents and address have maps of their own.
const TMapaLeitura<TClienteSete>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteSete> mapa{
        Campo("CodCliente", &C::IdCliente, Inteiro),
        Campo("Nome", &C::Nome, MaiusculaSemAcento),
        Campo("NomeFantasia", &C::Fantasia, MaiusculaSemAcento),
        Campo("TipoPessoa", &C::Pessoa, pessoa),
        Campo("CNPJ_CPF", &C::CPFCNPJ, SoDigitos),
        Campo("obs", &C::Obs, Texto),
        Campo("Contato", &contato, MaiusculaSemAcento),
        Campo("Celular", &celularContato, SoDigitos),
    };
    return mapa;
}

// The issuing body with its state ("SSP/MT"); none when the row has
// neither, rather than a lone "/".
std::string orgaoExpedidor(const TPessoaSete& p) {
    // Only when both are empty is there no text. With one of them missing the slash stays: "SSP"
    // alone gives "SSP/", "MT" alone gives "/MT".
    if (p.Orgao.empty() && p.UFOrgao.empty()) {
        return {};
    }
    return p.Orgao + "/" + p.UFOrgao;
}

// --- products -------------------------------------------------------------------

// A NULL group keeps the product in the general sub-group.
std::optional<int32_t> subGrupo(const Variant& valor) {
    // NULL must be told apart from a number here: an empty optional leaves IdSubGrupo as it stood
    // before the map ran, while a number is written over it.
    if (valor.IsNull()) {
        return std::nullopt;
    }
    return Inteiro(valor);
}

void unidade(TProdutoVorn& p, std::string texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }
void ncm(TProdutoVorn& p, std::string codigo) { p.GetNCM().SetCodigo(codigo); }
void aplicacao(TProdutoVorn& p, std::string texto) {
    // Cleared first so that the row's text replaces the list instead of adding to it. An empty
    // text leaves an empty list, not one blank line.
    p.Aplicacao().Clear();
    if (!texto.empty()) {
        p.Aplicacao().Add(std::move(texto));
    }
}
void precoVenda(TProdutoVorn& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }
// The purchase cost is the factory cost and the invoice cost.
void custoCompra(TProdutoVorn& p, Currency custo) {
    UValoresServidor::CustoFabrica(p, custo);
    p.CustoNota = custo.ToDouble();
}
void comissao(TProdutoVorn& p, double percentual) { p.Comissao().ComissaoVista = percentual; }

// Most entries write to the base product, through a setter or a writer function where a plain
// field will not do; the two stock balances go to fields of TProdutoSete itself. The SELECT brings
// more columns than are read here, so using another of them, such as CustoMedio, takes only a new
// entry.
const TMapaLeitura<TProdutoSete>& mapaProduto() {
    static const TMapaLeitura<TProdutoSete> mapa{
        Campo("CodProduto", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("CodGrupoProduto", &TProdutoVorn::IdSubGrupo, subGrupo),
        Campo("Nome", &TProdutoVorn::SetDescricao, Texto),
        Campo("CodUnidadeMedida", &unidade, Texto),
        Campo("CodigoBarras1", &TProdutoVorn::SetCodBarras, Texto),
        Campo("PrecoVenda", &precoVenda, Moeda),
        Campo("NCM", &ncm, Texto),
        Campo("Aplicacao", &aplicacao, Texto),
        Campo("CodigoReferencia", &TProdutoVorn::CodReferencia, Texto),
        Campo("CodigoFabricante", &TProdutoVorn::CodFabricante, Texto),
        Campo("ControlaLote", &TProdutoVorn::ControlaLote, MarcadoComS),
        Campo("Ativo", &TProdutoVorn::Ativo, MarcadoComS),
        Campo("ValorCustoReposicao", &UValoresServidor::CustoReposicao, Moeda),
        Campo("CustoCompra", &custoCompra, Moeda),
        Campo("PercentualComissao", &comissao, Real),
        Campo("EstoqueContabil", &TProdutoSete::EstoqueContabil, Moeda),
        Campo("EstoqueFisico", &TProdutoSete::EstoqueFisico, Moeda),
    };
    return mapa;
}

// --- receivables and payables ---------------------------------------------------

// A count the source left NULL is one instalment.
int32_t qtdeParcelas(const Variant& valor) { return valor.IsNull() ? 1 : Inteiro(valor); }

const TMapaLeitura<TContaReceberSeteSistemas>& mapaReceber() {
    using D = ::TContaReceber;
    // The instalment's own columns are left to mapaParcela. Documento is the receivable's code, so
    // rows that share a CodContaReceber and differ in Parcela get the same document number.
    static const TMapaLeitura<TContaReceberSeteSistemas> mapa{
        Campo("CodCliente", &D::IdCliente, Inteiro),
        Campo("CodContaReceber", &D::Documento, Texto),
        Campo("Obs", &D::Complemento, Texto),
        Campo("DataEmissao", &D::Emissao, Data),
        Campo("Valor", &D::Valor, Moeda),
        Campo("QuantidadeParcelas", &D::QtdeParcela, qtdeParcelas),
    };
    return mapa;
}

// What a receivable row gives its instalment.
struct TParcelaSete {
    // Kept as text because the column may not hold a plain number; NumeroParcela converts it.
    std::string Parcela;
    TDateTime Vencimento = 0;
    // Optional because a receivable with nothing received has no such date; the reader turns its
    // absence into 0.
    std::optional<TDateTime> Recebimento;
    Currency Pendente;
    Currency Recebido;
};

// The balance and the amount received are both read from the row, not worked out from Valor.
const TMapaLeitura<TParcelaSete>& mapaParcela() {
    static const TMapaLeitura<TParcelaSete> mapa{
        Campo("Parcela", &TParcelaSete::Parcela, Texto),
        Campo("DataVencimento", &TParcelaSete::Vencimento, Data),
        Campo("DataRecebimento", &TParcelaSete::Recebimento, Data),
        Campo("SaldoReceber", &TParcelaSete::Pendente, Moeda),
        Campo("ValorRecebido", &TParcelaSete::Recebido, Moeda),
    };
    return mapa;
}

// Turns the source's code into the target's number while the row is being read, so IdTipo never
// holds the raw text.
void tipoTitulo(TContaPagar& c, std::string tipo) { c.IdTipo = TContaPagarSeteSistemas::TipoTitulo(tipo); }

// ValorPago is kept in Pago, from where the reader copies it to the instalment. The due date is
// not here, as it belongs to the instalment.
const TMapaLeitura<TContaPagarSeteSistemas>& mapaPagar() {
    static const TMapaLeitura<TContaPagarSeteSistemas> mapa{
        Campo("CodTipoTitulo", &tipoTitulo, Texto),
        Campo("CodFornecedor", &TContaPagar::IdFornecedor, Inteiro),
        Campo("NumeroDocumento", &TContaPagar::Documento, Texto),
        Campo("Obs", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("DataEmissao", &TContaPagar::Emissao, Data),
        Campo("Valor", &TContaPagar::Valor, Moeda),
        Campo("ValorPago", &TContaPagar::Pago, Moeda),
    };
    return mapa;
}

// Holds the due date between reading the row and creating the instalment that takes it.
struct TVencimento {
    TDateTime Data = 0;
};
const TMapaLeitura<TVencimento>& mapaVencimento() {
    // TVencimento::Data is the field filled, UMapaLeitura::Data the converter that fills it.
    static const TMapaLeitura<TVencimento> mapa{Campo("DataVencimento", &TVencimento::Data, UMapaLeitura::Data)};
    return mapa;
}

// Evaluated for its effect during static initialisation: it ties each map to the reader class that
// applies it. The && chain stops at the first Registra that answers false, leaving the maps after
// it unregistered. A reader that applies several maps needs an entry for each, so mapaEndereco
// appears under both suppliers and clients.
[[maybe_unused]] const bool kMapas =
    Registra(TFornecedorSete::ClassInfo(), mapaFornecedor()) && Registra(TFornecedorSete::ClassInfo(), mapaEndereco()) &&
    Registra(TFornecedorSete::ClassInfo(), mapaFax()) && Registra(TClienteSete::ClassInfo(), mapaCliente()) &&
    Registra(TClienteSete::ClassInfo(), mapaPessoa()) && Registra(TClienteSete::ClassInfo(), mapaEndereco()) &&
    Registra(TProdutoSete::ClassInfo(), mapaProduto()) &&
    Registra(TContaReceberSeteSistemas::ClassInfo(), mapaReceber()) &&
    Registra(TContaReceberSeteSistemas::ClassInfo(), mapaParcela()) &&
    Registra(TContaPagarSeteSistemas::ClassInfo(), mapaPagar()) &&
    Registra(TContaPagarSeteSistemas::ClassInfo(), mapaVencimento());

}  // namespace

// --- the driver -------------------------------------------------------------------

TDriverSeteSistemas::TDriverSeteSistemas() = default;

TDriverSeteSistemas::~TDriverSeteSistemas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao only borrows what FConexao owns. FConexao is destroyed after this body, so the
    // borrowed pointer is dropped first.
    Conexao = nullptr;
}

// Connects first, then lists the imports, then hooks the sub-group copy onto the product import.
void TDriverSeteSistemas::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    // Without a configuration the driver stays as it was: no connection is made and no import is
    // offered.
    if (!config) {
        return;
    }
    // FConexao owns the connection for the driver's lifetime; Conexao is the plain pointer to it.
    FConexao = ConexaoSQLServer(*config);
    Conexao = FConexao.get();
    // Each entry gives the import, the reader class it fills and the SELECT that feeds it; the
    // columns of that SELECT must suit that reader's maps. Suppliers and clients are listed before
    // the accounts that refer to them by code.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorSete::ClassInfo(), SQLFornecedores},
        {TImportClientes::ClassInfo(), TClienteSete::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoSete::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberSeteSistemas::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarSeteSistemas::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    // Products point at their sub-group by id, so the sub-groups are copied before the product
    // import. The registration keeps this driver's pointer, so the driver must outlive it.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverSeteSistemas::CopiaSubGrupos, this);
}

void TDriverSeteSistemas::CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // A straight copy by SQL, with no reader class between; both connections are dereferenced here
    // and must not be null.
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TEstSubGrupo");
}

// --- the readers ------------------------------------------------------------------

void TFornecedorSete::CarregaOrigem(TMemDataSet& ds) {
    // Fills the supplier's own fields; the address and fax need their own passes because they go
    // to the Endereco object.
    mapaFornecedor().Aplica(*this, ds);
    TEnderecoSete origem;
    mapaEndereco().Aplica(origem, ds);
    // The supplier's UF comes from the city found, so it is empty when the IBGE code matches none.
    UF = preencheEndereco(*Endereco, origem);
    TFaxSete fax;
    mapaFax().Aplica(fax, ds);
    Endereco->Fax = fax.Fax;
    // The date of the import, as the query brings no registration date.
    DataCadastro = SysUtils::Date();
    Usuario = "IMPLANTACAO";
    Ativo = true;
}

void TClienteSete::LoadFromDataSet(TMemDataSet& ds) {
    TEnderecoSete endereco;
    mapaEndereco().Aplica(endereco, ds);
    mapaCliente().Aplica(*this, ds);
    TPessoaSete pessoa;
    mapaPessoa().Aplica(pessoa, ds);
    // Pessoa was set by mapaCliente above, so that map has to run before this test. The parents
    // belong to the natural-person detail, which a legal person (0) does not use.
    if (Pessoa == 1) {
        Detalhe<TPessoaFisica>().Filiacao = ::Filiacao(SysUtils::Trim(pessoa.Pai), SysUtils::Trim(pessoa.Mae));
    }
    RG = ::RG(SysUtils::Trim(pessoa.RG), orgaoExpedidor(pessoa), SysUtils::Now());
    SetRGIE(pessoa.InscricaoEstadual);
    // Trimmed before the test, so a registration of spaces counts as none: "   " gives 2, while
    // "123" or "ISENTO" gives 0.
    indIEDest = SysUtils::Trim(pessoa.InscricaoEstadual).empty() ? 2 : 0;
    DataCadastro = SysUtils::Date();
    Ativo = true;
    // The UF it answers is not used for clients.
    preencheEndereco(Endereco(), endereco);
}

void TProdutoSete::CarregaOrigem(TMemDataSet& ds) {
    // The base runs first so that what the row gives is written over whatever it sets; the other
    // way round it could undo the map.
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
}

// Gives a pair, of which the reader here uses only the second part.
std::pair<int32_t, std::string> TContaReceberSeteSistemas::BuscaCliente(int32_t idCliente) {
    return UReceberImportado::BuscaCliente(idCliente);
}

int32_t TContaReceberSeteSistemas::NumeroParcela(std::string_view parcela) {
    // Blank or non-numeric text becomes instalment 1 instead of an error: " 3 " gives 3, "" gives
    // 1 and "2/5" gives 1.
    return SysUtils::StrToIntDef(SysUtils::Trim(std::string(parcela)), 1);
}

void TContaReceberSeteSistemas::LoadFromDataSet(TMemDataSet& ds) {
    // Must come first: the client lookup uses IdCliente, and the instalment is made from this
    // record and takes its QtdeParcela.
    mapaReceber().Aplica(*this, ds);
    Origem = "IMP";
    TParcelaSete linha;
    mapaParcela().Aplica(linha, ds);
    // One row makes one instalment. A missing receipt date is passed as 0.
    std::unique_ptr<TParcelaReceber> parcela =
        UReceberImportado::ParcelaUnica(*this, linha.Vencimento, linha.Recebimento.value_or(0),
                                        BuscaCliente(IdCliente).second);
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = NumeroParcela(linha.Parcela);
    // The source's own figures are kept: a balance of 70 with 30 received is stored just so, not
    // recalculated from Valor.
    parcela->ValorPendente = linha.Pendente;
    parcela->ValorBaixado = linha.Recebido;
    // Ownership passes to the receivable and parcela is empty afterwards, so each of its fields
    // has to be set above this line.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

// The match is exact and case matters: "CH" gives 3 and "BL" gives 2, while "ch", a blank or any
// other code falls to 1.
int TContaPagarSeteSistemas::TipoTitulo(std::string_view tipo) {
    if (tipo == "CH") {
        return 3;
    }
    if (tipo == "BL") {
        return 2;
    }
    return 1;
}

void TContaPagarSeteSistemas::LoadFromDataSet(TMemDataSet& ds) {
    // Runs before the map, so the values of the row have the last word over anything it sets.
    UPagarImportado::Importada(*this);
    mapaPagar().Aplica(*this, ds);
    TVencimento vencimento;
    mapaVencimento().Aplica(vencimento, ds);
    // Made after the map has run, because it is built from this payable and needs its fields
    // filled.
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, vencimento.Data);
    parcela->ValorBaixado = Pago;
    // Asked for only now that Valor and Pago are loaded. The row's SaldoPagar serves the query's
    // filter and is not read here.
    parcela->ValorPendente = GetValorPendente();
    // The payable takes ownership, so the settled and pending amounts are set before the move.
    Parcelas().Adiciona(std::move(parcela));
}
