/*
 * Converts an ATS database into the target's records. At program start the column maps are built
 * and registered under the reader class that uses them; Inicializar later opens the source, sets
 * the import's shared defaults and pairs each import with its reader and its query. For a row, the
 * reader applies its maps to itself and to its addresses, then fills in what the row has no column
 * for. The order of the fields in a map matters, as some setters use what an earlier field stored.
 * The converters look at the defaults row by row, so Inicializar must run before the first row.
 */
#include "converter/sources/files/UDriverATS.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;

const char* const TDriverATS::Filtro = "ATS Database|*.FB";

// The LEFT JOIN keeps a supplier whose city code has no match in Cidades; its CodMunicipio then
// arrives as NULL. An inner join would drop that supplier from the import.
const char* const TDriverATS::SQLFornecedores =
    "SELECT f.CodFornec, f.Nome, f.NomeFantasia, f.Pessoa_FJ, f.InscEst, f.CgcCpf, f.Observacao, f.Endereco, "
    "f.Numero, f.Bairro, f.Cep, f.Complemento, f.Contato, f.Fone, f.Fax, c.CodMunicipio FROM Fornece f LEFT JOIN "
    "Cidades c ON c.CodCidade=f.CodCidade ";

// Two LEFT JOINs put the NCM of the tax class and the stock and cost of CompProd beside the
// product. A product missing from either table still comes through, with NULL in the columns of
// that table.
const char* const TDriverATS::SQLProdutos =
    "SELECT p.CodProd, p.Descricao, p.RefFabricante, p.CodSubGrupo, p.UnidadeSaida, p.Preco, p.Observacao, "
    "p.Fracionado, p.Referencia, p.Ativo, p.EstMinimo, p.EstMaximo, p.Data_Ult_Ent1, p.Fornec_Ult_Ent1, "
    "f.CodigoNCM, p.CodCest, c.Estoque, c.PrecoCusto FROM Produto p LEFT JOIN ClasFisc f ON f.CodClasFis = "
    "p.CodClasFis LEFT JOIN CompProd c ON c.CodProd = p.CodProd ";

// The whole row is fetched because four maps read from it: mapaCliente and the three address maps.
const char* const TDriverATS::SQLClientes = "select * from cliente";

const char* const TDriverATS::SQLReceber = "select * from docurec";

namespace {

// --- shared conversions ----------------------------------------------------

// "J" is a company, anything else a natural person (1).
uint8_t pessoaFJ(std::string_view texto) { return texto == "J" ? 0 : 1; }

// The name of the user running the import, as a quoted SQL literal.
std::string usuarioLiteral() {
    std::string nome = UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string();
    // The result goes into a mapping as SQL text, so a quote inside the name is doubled: O'Neil
    // becomes 'O''Neil'. Left single, it would end the literal early.
    return "'" + SysUtils::StringReplace(nome, "'", "''") + "'";
}

// The same name without quotes, for a record's field, where the quotes of usuarioLiteral would be
// stored as part of the name.
std::string usuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// --- suppliers ---------------------------------------------------------------

void cidadeDoFornecedor(TEndereco& endereco, std::string codigoIBGE) {
    // The row gives an IBGE code but the address refers to a city by the target's id, so the city
    // is looked up and only its id is kept; the looked-up object is freed on return.
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(codigoIBGE);
    endereco.SetIdCidade(cidade->IdCidade);
}

void fantasiaDoFornecedor(UFornecedorVorn::TFornecedorBase& fornecedor, std::string fantasia) {
    fornecedor.Fantasia = URegrasLeitura::FantasiaOuNome(fantasia, fornecedor.Nome);
}

const TMapaLeitura<TFornecedorATS>& mapaFornecedor() {
    using F = UFornecedorVorn::TFornecedorBase;
    // Built on the first call and shared from then on by the registration and the reader. Being a
    // local static, it is also ready whenever kMapas asks for it during static initialization.
    static const TMapaLeitura<TFornecedorATS> mapa{
        Campo("CodFornec", &F::IdFornecedor),
        Campo("Nome", &F::Nome, MaiusculaSemAcento),
        // After the name, which stands in for a blank trade name.
        Campo("NomeFantasia", &fantasiaDoFornecedor, Texto),
        Campo("Pessoa_FJ", &F::Pessoa, pessoaFJ),
        Campo("InscEst", &F::RGIE, Texto),
        Campo("CgcCpf", &F::CPFCNPJ, SoDigitos),
        Campo("Observacao", &F::Obs, ULeituraTexto::Linhas),
        Campo("Contato", &F::Contato, MaiusculaSemAcento),
        Campo("Fone", &F::ContatoFone, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    // Fone is read by two maps: here it goes through SetTelefone as text, while mapaFornecedor
    // keeps only its digits in ContatoFone.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CodMunicipio", &cidadeDoFornecedor, Texto),
        Campo("Fone", &TEndereco::SetTelefone, Texto),
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("Numero", &TEndereco::Numero, SoDigitos),
        Campo("Bairro", &TEndereco::Bairro, [](std::string_view t) { return RemoveAccents(t); }),
        Campo("Cep", &TEndereco::CEP, SoDigitos),
        Campo("Complemento", &TEndereco::Complemento, Texto),
        Campo("Fax", &TEndereco::Fax, SoDigitos),
    };
    return mapa;
}

// --- products ----------------------------------------------------------------

// The sub-group and the supplier are texts in ATS; what is no number takes
// the default the driver set.
int subGrupo(std::string_view texto) { return SysUtils::StrToIntDef(texto, IdSubGrupoPadrao); }
// The default is looked up at each call and not when the map is built. The maps exist before the
// driver starts, so a value captured at that time would miss what Inicializar sets.
int fornecedor(std::string_view texto) { return SysUtils::StrToIntDef(texto, IdFornecedorPadrao); }

TUndMedidaRec unidade(std::string_view texto) { return MontaUndMedida(texto, 1); }

// SetPrecoVenda is fed a double, so the column is first read as a decimal and converted only at
// the end.
double dinheiro(const Variant& valor) { return Decimal(valor).ToDouble(); }

// The code sits in an object reached through GetNCM, which a plain member pointer in the map
// cannot name; hence this small setter, and the one for CEST.
void ncm(UProdutoVorn::TProduto& produto, std::string codigo) { produto.GetNCM().SetCodigo(codigo); }
void cest(UProdutoVorn::TProduto& produto, std::string codigo) { produto.GetCEST().SetCodigo(codigo); }

const TMapaLeitura<TProdutoATS>& mapaProduto() {
    using P = UProdutoVorn::TProduto;
    // The column names do not match the fields one to one: Referencia is the barcode, while
    // RefFabricante goes to CodReferencia. Estoque is a field of TProdutoATS itself, handed out
    // through GetEstoque.
    static const TMapaLeitura<TProdutoATS> mapa{
        Campo("CodProd", &P::SetIdProduto, Inteiro),
        Campo("Descricao", &P::SetDescricao, Aparado),
        Campo("RefFabricante", &P::CodReferencia, Texto),
        Campo("CodSubGrupo", &P::IdSubGrupo, subGrupo),
        Campo("UnidadeSaida", &P::SetUnidade, unidade),
        Campo("Preco", &P::SetPrecoVenda, dinheiro),
        Campo("Observacao", &P::InfoAdicionais, Texto),
        Campo("Fracionado", &P::Fracionado, ULeituraTexto::MarcadoComS),
        Campo("Referencia", &P::SetCodBarras, Texto),
        Campo("Ativo", &P::Ativo, ULeituraTexto::MarcadoComS),
        Campo("EstMinimo", &P::EstoqueMinimo, Inteiro),
        Campo("EstMaximo", &P::EstoqueMaximo, Inteiro),
        Campo("Data_Ult_Ent1", &P::DataCadastro, Data),
        Campo("Fornec_Ult_Ent1", &P::IdFornecedor, fornecedor),
        Campo("CodigoNCM", &ncm, Texto),
        Campo("CodCest", &cest, Texto),
        Campo("Estoque", &TProdutoATS::Estoque, Decimal),
        Campo("PrecoCusto", &P::CustoReposicao, Real),
    };
    return mapa;
}

// --- clients -------------------------------------------------------------------

TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

void contato(::TCliente& cliente, std::string nome) { cliente.Contato.Nome = std::move(nome); }

void limite(::TCliente& cliente, double valor) { cliente.LimiteCredito = ::LimiteCredito("UNICO", 1, valor, 0); }

// Only a natural person has a birth date; the kind is read before it.
void nascimento(::TCliente& cliente, TDateTime data) {
    // pessoaFJ gives 0 for J and 1 for anything else, so a row with F or a blank kind keeps its
    // date, and a row with J leaves it out.
    if (cliente.Pessoa == 1) {
        cliente.Detalhe<TPessoaFisica>().Nascimento = data;
    }
}

// Works on the Variant because only there can NULL be told from an empty text: NULL gives false,
// an empty street gives true.
bool preenchido(const Variant& valor) { return !valor.IsNull(); }
void temCobranca(TClienteATS& cliente, bool tem) { cliente.TemCobranca = tem; }
void temEntrega(TClienteATS& cliente, bool tem) { cliente.TemEntrega = tem; }

const TMapaLeitura<TClienteATS>& mapaCliente() {
    using C = ::TCliente;
    // EnderecoCob and EnderecoEnt are read here only as flags. Their text is read later by the
    // address maps, once LoadFromDataSet has looked at the flags.
    static const TMapaLeitura<TClienteATS> mapa{
        Campo("CodCliente", &C::IdCliente),
        Campo("Nome", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("NomeFantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CGCCPF", &C::CPFCNPJ, SoDigitos),
        Campo("InscEst", &C::RG, identidade),
        Campo("Pessoa_FJ", &C::Pessoa, pessoaFJ),
        Campo("Ativo", &C::Ativo, ULeituraTexto::MarcadoComS),
        Campo("Observacao", &C::Obs, Texto),
        Campo("Contato", &contato, Texto),
        Campo("LimiteCredito", &limite, Real),
        Campo("Dt_Nascimento", &nascimento, Data),
        Campo("EnderecoCob", &temCobranca, preenchido),
        Campo("EnderecoEnt", &temEntrega, preenchido),
    };
    return mapa;
}

// The postal code trimmed, or the driver's default when blank; the city is
// the one with that postal code (none: 0).
void cep(TEndereco& endereco, std::string texto) {
    std::string cep = SysUtils::Trim(texto);
    // A column holding only blanks counts as empty after the trim, so the address gets 68600000
    // and the city is searched with that same code.
    if (cep.empty()) {
        cep = ConfigCliente.CEPPadrao;
    }
    // The search comes before the assignment below because that one moves the text away;
    // afterwards the local variable no longer holds the postal code.
    endereco.SetIdCidade(IdCidadePorCEP(cep));
    endereco.CEP = std::move(cep);
}

const TMapaLeitura<TEndereco>& mapaEnderecoPrincipal() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco, Texto),
        Campo("COMPLEMENTO", &TEndereco::Complemento, Texto),
        Campo("BAIRRO", &TEndereco::Bairro, Texto),
        Campo("CEP", &cep, Texto),
        Campo("Fone", &TEndereco::SetTelefone, Texto),
        Campo("Email", &TEndereco::Email, Texto),
        Campo("Numero", &TEndereco::Numero, Texto),
        Campo("Celular", &TEndereco::Celular, Texto),
        Campo("HomePage", &TEndereco::HomePage, Texto),
        Campo("Fax", &TEndereco::Fax, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoCobranca() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("EnderecoCob", &TEndereco::Endereco, Texto),
        Campo("ComplementoCob", &TEndereco::Complemento, Texto),
        Campo("BairroCob", &TEndereco::Bairro, Texto),
        Campo("NumeroCob", &TEndereco::Numero, Texto),
        Campo("CEPCOB", &cep, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoEntrega() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("EnderecoEnt", &TEndereco::Endereco, Texto),
        Campo("ComplementoEnt", &TEndereco::Complemento, Texto),
        Campo("BairroEnt", &TEndereco::Bairro, Texto),
        Campo("CEPEnt", &cep, Texto),
    };
    return mapa;
}

// --- receivables -----------------------------------------------------------------

const TMapaLeitura<TContaReceberATS>& mapaReceber() {
    using R = ::TContaReceber;
    // CodCliente is taken over unchanged, the same number mapaCliente stores as the client's
    // IdCliente, so a receivable and its client agree on the id. Vencimento and ValorPago are held
    // in the reader until the instalment is built.
    static const TMapaLeitura<TContaReceberATS> mapa{
        Campo("CodCliente", &R::IdCliente),
        Campo("CodDocto", &R::Documento, Aparado),
        Campo("Observacao", &R::Complemento, Texto),
        Campo("DT_Emissao", &R::Emissao, Data),
        Campo("ValorDocto", &R::Valor, Decimal),
        Campo("DT_Vencimento", &TContaReceberATS::Vencimento, Data),
        Campo("ValorPago", &TContaReceberATS::ValorPago, Decimal),
    };
    return mapa;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas[] = {
    Registra(TFornecedorATS::ClassInfo(), mapaFornecedor()),
    Registra(TFornecedorATS::ClassInfo(), mapaEnderecoFornecedor()),
    Registra(TProdutoATS::ClassInfo(), mapaProduto()),
    Registra(TClienteATS::ClassInfo(), mapaCliente()),
    Registra(TClienteATS::ClassInfo(), mapaEnderecoPrincipal()),
    Registra(TClienteATS::ClassInfo(), mapaEnderecoCobranca()),
    Registra(TClienteATS::ClassInfo(), mapaEnderecoEntrega()),
    Registra(TContaReceberATS::ClassInfo(), mapaReceber()),
};

}  // namespace

// --- the driver --------------------------------------------------------------------

TDriverATS::TDriverATS() = default;

TDriverATS::~TDriverATS() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao frees the connection after this body ends but before the base class is destroyed,
    // so the borrowed pointer is cleared first and the base never holds the address of a freed
    // object.
    Conexao = nullptr;
}

void TDriverATS::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    // These three are shared variables of the import, not fields of the driver, and keep their
    // values after this call. The converters subGrupo, fornecedor and cep depend on them: a
    // sub-group text such as A1 becomes 15, and a supplier text such as X becomes 1.
    IdSubGrupoPadrao = SubGrupoPadrao;
    IdFornecedorPadrao = FornecedorPadrao;
    ConfigCliente.CEPPadrao = CEPPadrao;
    // Each entry ties an import to the class that reads its rows and to the query that supplies
    // them. The query must deliver the columns named in the maps of that reader.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorATS::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoATS::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteATS::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberATS::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
    // Groups are registered ahead of sub-groups, since a sub-group row carries the IdGrupo of the
    // group it belongs to.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverATS::CopiaGruposATS, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverATS::CopiaSubGruposATS, this);
}

void TDriverATS::CopiaGruposATS(TSourceConnection* origem, TSQLConnection* destino) {
    TMapeamento mapeamento("GruProd", "TEstGrupo");
    mapeamento.Mapeia("CodGrupo", "IdGrupo");
    mapeamento.Mapeia("Descricao", "Descricao");
    // The first argument is an expression and the second the target column, so constants are
    // written as SQL literals: 1 goes to IdTipo and 'REV', with its own quotes, to Tipo for each
    // group.
    mapeamento.Mapeia("1", "IdTipo");
    mapeamento.Mapeia("'REV'", "Tipo");
    mapeamento.Mapeia(usuarioLiteral(), "Usuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

void TDriverATS::CopiaSubGruposATS(TSourceConnection* origem, TSQLConnection* destino) {
    TMapeamento mapeamento("SubGrup", "TEstSubGrupo");
    mapeamento.Mapeia("CodSubGrupo", "IdSubGrupo");
    // Both copies keep CodGrupo unchanged as IdGrupo, which holds the tree together: sub-group 12
    // of group 3 in the source is still sub-group 12 of group 3 in the target.
    mapeamento.Mapeia("CodGrupo", "IdGrupo");
    mapeamento.Mapeia("Descricao", "Descricao");
    mapeamento.Mapeia(usuarioLiteral(), "Usuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

// --- the readers -------------------------------------------------------------------

void TFornecedorATS::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // The address is a record of its own, filled by a second map from the same row.
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    // SQLFornecedores brings no active flag, so each supplier is imported as active.
    Ativo = true;
    Usuario = "IMPLANTACAO";
}

void TProdutoATS::CarregaOrigem(TMemDataSet& ds) {
    // The base class loads first and the map second, so that the ATS code and barcode overwrite
    // whatever the base chose from the import's options.
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    Usuario = usuarioAtual();
}

void TClienteATS::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    // Must run before the addresses below, because this map sets TemCobranca and TemEntrega from
    // the row.
    mapaCliente().Aplica(*this, ds);

    // The argument is the address type: 1 main, 4 billing, 3 delivery. Each address is filled
    // before AdicionaEndereco, since the move hands it over and leaves the local pointer empty.
    auto principal = TEndereco::CreateDoTipo(1);
    mapaEnderecoPrincipal().Aplica(*principal, ds);
    EnderecosCliente->AdicionaEndereco(std::move(principal));
    // With EnderecoCob NULL and EnderecoEnt filled, the client ends up with two addresses, the
    // main one and the delivery one.
    if (TemCobranca) {
        auto cobranca = TEndereco::CreateDoTipo(4);
        mapaEnderecoCobranca().Aplica(*cobranca, ds);
        EnderecosCliente->AdicionaEndereco(std::move(cobranca));
    }
    if (TemEntrega) {
        auto entrega = TEndereco::CreateDoTipo(3);
        mapaEnderecoEntrega().Aplica(*entrega, ds);
        // mapaEnderecoEntrega reads no number column, so the delivery address gets this fixed
        // text.
        entrega->Numero = "S/N";
        EnderecosCliente->AdicionaEndereco(std::move(entrega));
    }
}

void TContaReceberATS::LoadFromDataSet(TMemDataSet& ds) {
    mapaReceber().Aplica(*this, ds);
    QtdeParcela = 1;
    Origem = "IMP";

    // Taken after the map has set IdCliente and before the instalment exists, so a row whose
    // client is not in the target fails without adding one.
    const TClienteRec& cliente = ClienteDestino();

    // The document becomes instalment 1 of 1 for its full value. A row of 150.00 with 50.00 paid
    // gives an instalment of 150.00 with ValorBaixado 50.00.
    auto parcela = TParcelaReceber::CreateVencimentoValor(Vencimento, Valor);
    parcela->Documento = Documento;
    parcela->Emissao = Emissao;
    parcela->IdTipoDocumento = 1;
    parcela->QtdeParcela = 1;
    parcela->Parcela = 1;
    parcela->IdCliente = cliente.Id;
    parcela->Cliente = cliente.Nome;
    parcela->ValorBaixado = ValorPago;
    // The map reads no payment date, so the due date stands in for the last receipt, and only when
    // something was paid.
    if (ValorPago > Currency(0)) {
        parcela->UltimoRecebimento = Vencimento;
    }
    GetParcelas().Adiciona(parcela);
}
