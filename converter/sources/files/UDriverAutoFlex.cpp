/*
 * Converts an Auto Flex database into the target's records. The maps are built and registered at
 * program start; Inicializar then asks for the file, opens it and offers eight imports, each with
 * its reader and query. A reader applies its maps to the row first and then sets fixed values for
 * what Auto Flex does not supply. Suppliers keep their source code as id, but clients keep theirs
 * only as Matricula, so receivables find their client by a query on the target and need the
 * clients imported before them. Some setters rely on fields read earlier, so the order inside a
 * map counts.
 */
#include "converter/sources/files/UDriverAutoFlex.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UCobrancaCliente.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <string>
#include <vector>

using namespace UMapaLeitura;

const char* const TDriverAutoFlex::PastaDados = "C:\\LightSystem\\AutoFlex\\BD";
const char* const TDriverAutoFlex::Filtro = "Firebird database|*.fdb";
const char* const TDriverAutoFlex::SQLFornecedores = "SELECT * FROM CadFor";
const char* const TDriverAutoFlex::SQLClientes = "SELECT * FROM CadCli ORDER BY CNOME";
const char* const TDriverAutoFlex::SQLMarcas = "SELECT ICodMarca, CDescricao FROM CadMarcas";
const char* const TDriverAutoFlex::SQLGrupos = "SELECT CCODGRU, CDESCRICAO FROM CADGRU";
// The same query as for the groups, on purpose of the mapping: each row of CADGRU is read once as
// a group and once as the sub-group of the same number, which is what the products point at.
const char* const TDriverAutoFlex::SQLSubGrupos = "SELECT CCODGRU, CDESCRICAO FROM CADGRU";
const char* const TDriverAutoFlex::SQLProdutos = "SELECT * FROM CadPro ORDER BY icodintpro";
// Rows whose cselecaodoc is NULL are left out, while an empty text passes, since Firebird does not
// treat an empty string as NULL.
const char* const TDriverAutoFlex::SQLReceber = "SELECT * FROM ArqRec WHERE cselecaodoc IS NOT NULL";
const char* const TDriverAutoFlex::SQLPagar = "SELECT * FROM ArqPag";

namespace {

// --- suppliers ---------------------------------------------------------------

// Only "J", whatever its blanks and case, is a company.
uint8_t pessoaJ(std::string_view texto) { return SysUtils::UpperCase(SysUtils::Trim(texto)) == "J" ? 0 : 1; }

// Trims a code that is kept as Matricula. clientePorMatricula searches with the bare number as
// text, so a client code stored with a leading blank would not be found.
std::string comoTexto(std::string_view texto) { return SysUtils::Trim(texto); }

// One code fills two fields: 42 gives IdFornecedor 42 and Matricula "42". The payables and the
// products refer to a supplier by this same ICODFOR, so the id must stay the source's number.
void matriculaDoFornecedor(UFornecedorVorn::TFornecedorBase& fornecedor, int codigo) {
    fornecedor.IdFornecedor = codigo;
    fornecedor.Matricula = SysUtils::IntToStr(codigo);
}

// The city of the postal code when the row gives one, else Alta Floresta;
// the address takes the city's postal code. A postal code written without
// digits is still one the row gives: it names no city, and the supplier
// gets none rather than a city it never named.
void cidadeDoFornecedor(TEndereco& endereco, std::string cep) {
    if (SysUtils::Trim(cep).empty()) {
        endereco.SetCidade(CidadePorCodigoIBGE(TFornecedorAutoFlex::CodigoIBGEPadrao));
        return;
    }
    const std::string digitos = OnlyNumbers(cep);
    // For example, 12.345-678 is searched as 12345678, while a text such as SEM CEP leaves no
    // digits and gives a newly created city without a search.
    endereco.SetCidade(digitos.empty() ? TCidade::Create() : CidadePorCEP(digitos));
}

const TMapaLeitura<TFornecedorAutoFlex>& mapaFornecedor() {
    using F = UFornecedorVorn::TFornecedorBase;
    static const TMapaLeitura<TFornecedorAutoFlex> mapa{
        Campo("ICODFOR", &matriculaDoFornecedor, Inteiro),
        Campo("CNOME", &F::Nome, MaiusculaSemAcentoAparado),
        Campo("CNOMEFAN", &F::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPESSOA", &F::Pessoa, pessoaJ),
        Campo("CCPFCNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("CRGINS", &F::RGIE, SoDigitos),
        Campo("DDATCAD", &F::DataCadastro, Data),
        Campo("MOBS", &F::Obs, ULeituraTexto::Linhas),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    // CCEP only serves to choose the city; no field of this map writes the column itself into the
    // address.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CCEP", &cidadeDoFornecedor, Texto),
        Campo("CENDERECO", &TEndereco::Endereco, Texto),
        Campo("CNUMERO", &TEndereco::Numero, Texto),
        Campo("CCOMPLE", &TEndereco::Complemento, Texto),
        Campo("CBAIRRO", &TEndereco::Bairro, Texto),
        Campo("CFAX1", &TEndereco::Fax, Texto),
        Campo("CEMAIL", &TEndereco::Email, Texto),
        Campo("CFONE1", &TEndereco::SetTelefone, Texto),
    };
    return mapa;
}

// --- clients -------------------------------------------------------------------

TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// CRGINS is read first: it gives the identity and the person kind, which
// the natural-person details below depend on.
void rgEPessoa(::TCliente& cliente, std::string texto) {
    cliente.RG = identidade(texto);
    cliente.Pessoa = SysUtils::Trim(texto) == "J" ? 0 : 1;
}

// The municipal registration, when filled, is the identity instead.
void inscricaoMunicipal(::TCliente& cliente, std::string texto) {
    // CINSMUN must stay below CRGINS in the map: rgEPessoa sets the identity without a condition
    // and would overwrite the one set here. A blank text leaves the earlier identity in place.
    if (!IsBlank(texto)) {
        cliente.RG = identidade(texto);
    }
}

// Guards the setters for birth date, sex, spouse and parents. When Pessoa is 0 they drop the row's
// value and do not ask the client for its natural-person details.
bool pessoaFisica(const ::TCliente& cliente) { return cliente.Pessoa == 1; }

void nascimento(::TCliente& cliente, TDateTime data) {
    if (pessoaFisica(cliente)) {
        cliente.Detalhe<TPessoaFisica>().Nascimento = data;
    }
}
void sexo(::TCliente& cliente, std::string texto) {
    if (pessoaFisica(cliente)) {
        std::string sexo = SysUtils::Trim(texto);
        // A blank sex is stored as M; any other text is kept as it is, apart from the trim.
        cliente.Detalhe<TPessoaFisica>().Sexo = sexo.empty() ? std::string("M") : sexo;
    }
}
void conjuge(::TCliente& cliente, std::string nome) {
    if (pessoaFisica(cliente)) {
        cliente.Detalhe<TPessoaFisica>().Conjuge = ::Conjuge(0, nome);
    }
}
void pai(::TCliente& cliente, std::string nome) {
    if (pessoaFisica(cliente)) {
        cliente.Detalhe<TPessoaFisica>().Filiacao.Pai = SysUtils::Trim(nome);
    }
}
void mae(::TCliente& cliente, std::string nome) {
    if (pessoaFisica(cliente)) {
        cliente.Detalhe<TPessoaFisica>().Filiacao.Mae = SysUtils::Trim(nome);
    }
}

const TMapaLeitura<TClienteAutoFlex>& mapaCliente() {
    using C = ::TCliente;
    // No field here sets IdCliente. The Auto Flex code survives only as Matricula, which is the
    // link the receivables use later.
    static const TMapaLeitura<TClienteAutoFlex> mapa{
        Campo("ICODCLI", &C::Matricula, comoTexto),
        Campo("CNOME", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("CNOMEFAN", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CRGINS", &rgEPessoa, Texto),
        Campo("CINSMUN", &inscricaoMunicipal, Texto),
        Campo("CCPFCNPJ", &C::CPFCNPJ, SoDigitos),
        Campo("MOBS", &C::Obs, Texto),
        Campo("DDATNAS", &nascimento, Data),
        Campo("CSEXO", &sexo, Texto),
        Campo("CNOMCONJ", &conjuge, Texto),
        Campo("CNOMEPAI", &pai, Texto),
        Campo("CNOMEMAE", &mae, Texto),
    };
    return mapa;
}

// The postal code's column is read into the address first; the IBGE
// code's column then finds the city by that postal code, else by the IBGE
// code, and the address keeps the digits of the city's postal code.
void cepLido(TEndereco& endereco, std::string cep) { endereco.CEP = SysUtils::Trim(OnlyNumbers(cep)); }
void cidadeDoCliente(TEndereco& endereco, std::string codigoIBGE) {
    // Relies on cepLido having already stored this row's postal code in the address; the IBGE code
    // is the second choice.
    endereco.SetCidade(URegrasLeitura::CidadePorCEPOuIBGE(endereco.CEP, codigoIBGE));
    // The city found has the last word: its postal code replaces the one read from the row, so the
    // address and its city agree.
    endereco.CEP = OnlyNumbers(endereco.CidadeAtual().CEP);
}

// The columns of one address: the base names followed by the suffix.
std::vector<TCampoLeitura<TEndereco>> camposEndereco(const std::string& sufixo) {
    // With the suffix ENT the first two columns are CCEPENT and CCODCIDIBGEENT. Their order must
    // hold: swapped, the city would be searched with the postal code the address had before this
    // row was read.
    return {
        Campo("CCEP" + sufixo, &cepLido, Texto),
        Campo("CCODCIDIBGE" + sufixo, &cidadeDoCliente, Texto),
        Campo("CENDERECO" + sufixo, &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("CCOMPLE" + sufixo, &TEndereco::Complemento, MaiusculaSemAcentoAparado),
        Campo("CBAIRRO" + sufixo, &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CFONE1" + sufixo, &TEndereco::Telefone, SoDigitos),
        Campo("CFONE2" + sufixo, &TEndereco::Celular, SoDigitos),
        Campo("CNUMERO" + sufixo, &TEndereco::Numero, Texto),
    };
}

// Pairs an address type with the map that reads it. Mapa is a reference, so the map must outlive
// the entry; the local statics of enderecosCliente do.
struct TEnderecoAutoFlex {
    uint8_t Tipo;
    const TMapaLeitura<TEndereco>& Mapa;
};

// Residence (the main address), delivery and billing, in this order.
const std::vector<TEnderecoAutoFlex>& enderecosCliente() {
    static const TMapaLeitura<TEndereco> residencia(camposEndereco("RES"));
    static const TMapaLeitura<TEndereco> entrega(camposEndereco("ENT"));
    static const TMapaLeitura<TEndereco> cobranca(camposEndereco("COB"));
    // The entries refer to the three maps above, which therefore have to be built first.
    // TClienteAutoFlex::LoadFromDataSet adds the addresses in this order, the main one first.
    static const std::vector<TEnderecoAutoFlex> enderecos{{1, residencia}, {3, entrega}, {4, cobranca}};
    return enderecos;
}

// --- brands, groups, sub-groups -----------------------------------------------------

const TMapaLeitura<TMarcaAutoFlex>& mapaMarca() {
    using M = UMarcaVorn::TMarca;
    static const TMapaLeitura<TMarcaAutoFlex> mapa{
        Campo("ICodMarca", &M::IdMarca),
        Campo("CDescricao", &M::Descricao),
    };
    return mapa;
}

const TMapaLeitura<TGrupoProdutoAutoFlex>& mapaGrupo() {
    using G = UGrupoProdutoVorn::TGrupo;
    static const TMapaLeitura<TGrupoProdutoAutoFlex> mapa{
        Campo("CCODGRU", &G::IdGrupo),
        Campo("CDESCRICAO", &G::Descricao),
    };
    return mapa;
}

const TMapaLeitura<TSubGrupoProdutoAutoFlex>& mapaSubGrupo() {
    using S = UGrupoProdutoVorn::TSubGrupo;
    // CCODGRU is read twice, as the sub-group's own number and as its group: a row with code 7
    // becomes sub-group 7 of group 7.
    static const TMapaLeitura<TSubGrupoProdutoAutoFlex> mapa{
        Campo("CCODGRU", &S::IdSubGrupo),
        Campo("CCODGRU", &S::IdGrupo),
        Campo("CDESCRICAO", &S::Descricao),
    };
    return mapa;
}

// --- products ----------------------------------------------------------------

std::string descricao(std::string_view texto) { return SysUtils::Copy(MaiusculaSemAcentoAparado(texto), 1, 200); }
// A text that is no number gives supplier 0. The fallback is fixed here and does not use the
// import's shared defaults.
int fornecedor(std::string_view texto) { return SysUtils::StrToIntDef(texto, 0); }
// Receives CCODGRU, since groups and sub-groups share their numbers: 7 stands for sub-group 7, and
// a text that is no number falls back on sub-group 1.
int subGrupo(std::string_view texto) { return SysUtils::StrToIntDef(texto, 1); }
TUndMedidaRec unidade(std::string_view texto) { return MontaUndMedida(texto, 1); }
// SetPrecoVenda is fed a double, so the column is read as a decimal first and converted last.
double dinheiro(const Variant& valor) { return Decimal(valor).ToDouble(); }
// A setter of its own, because the code belongs to the object behind GetNCM and not to a field of
// the product.
void ncm(UProdutoVorn::TProduto& produto, std::string codigo) { produto.GetNCM().SetCodigo(codigo); }

const TMapaLeitura<TProdutoAutoFlex>& mapaProduto() {
    using P = UProdutoVorn::TProduto;
    // ICODINTPRO goes to Matricula, and no field here sets the product's id. Estoque is kept in
    // the reader class, not in the base product.
    static const TMapaLeitura<TProdutoAutoFlex> mapa{
        Campo("ICODINTPRO", &P::Matricula, comoTexto),
        Campo("CDESCRICAO", &P::SetDescricao, descricao),
        Campo("CCODBARRA", &P::SetCodBarras, Texto),
        Campo("DDATCAD", &P::DataCadastro, Data),
        Campo("CAPELIDO", &P::CodReferencia, Texto),
        Campo("CCODPROFAB", &P::CodFabricante, Texto),
        Campo("ICODFOR", &P::IdFornecedor, fornecedor),
        Campo("CCODGRU", &P::IdSubGrupo, subGrupo),
        Campo("ICODMARCA", &P::IdMarca, Inteiro),
        Campo("CCODNCM", &ncm, Texto),
        Campo("VPRCCUS", &P::CustoReposicao, Real),
        Campo("VPRCVEN", &P::SetPrecoVenda, dinheiro),
        Campo("MOBS", &P::InfoAdicionais, Texto),
        Campo("CUNIDADE", &P::UnidadeMedida, unidade),
        Campo("QESTOQUE", &TProdutoAutoFlex::Estoque, Decimal),
    };
    return mapa;
}

// --- receivables and payables ----------------------------------------------------

const TMapaLeitura<TContaReceberAutoFlex>& mapaReceber() {
    using R = ::TContaReceber;
    using A = TContaReceberAutoFlex;
    // The fields named with A only hold the row's values for a moment: LoadFromDataSet turns them
    // into the client's id and the single instalment, because they are not part of the document
    // itself.
    static const TMapaLeitura<TContaReceberAutoFlex> mapa{
        Campo("ICODCLI", &A::CodigoCliente, Inteiro),
        Campo("CDOCUMENTO", &R::Documento, Texto),
        Campo("DDATEMI", &R::Emissao, Data),
        Campo("MOBSD", &R::Complemento, Texto),
        Campo("VDOCUMENTO", &R::Valor, Decimal),
        Campo("DDATVENC", &A::Vencimento, Data),
        Campo("CSITUACAO", &A::Situacao, Texto),
        Campo("DDATPGTO", &A::Pagamento, Data),
        Campo("VPAGO", &A::ValorPago, Decimal),
        Campo("VJUROS", &A::Juros, Decimal),
    };
    return mapa;
}

const TMapaLeitura<TContaPagarAutoFlex>& mapaPagar() {
    using P = ::TContaPagar;
    // ICODFOR can be used directly as IdFornecedor because the supplier import keeps that code as
    // the id; no search is needed, unlike for the clients.
    static const TMapaLeitura<TContaPagarAutoFlex> mapa{
        Campo("ICODFOR", &P::IdFornecedor, Inteiro),
        Campo("CDOCUMENTO", &P::Documento, Texto),
        Campo("DDATEMI", &P::Emissao, Data),
        Campo("MOBSD", &P::Complemento, MaiusculaSemAcento),
        Campo("VDOCUMENTO", &P::Valor, Decimal),
        Campo("VPAGO", &P::Pago, Decimal),
        Campo("DDATVENC", &TContaPagarAutoFlex::Vencimento, Data),
    };
    return mapa;
}

// The target client whose registration number is the Auto Flex code: its
// id and name, or 0 and no name.
TClienteRec clientePorMatricula(int codigo) {
    TClienteRec cliente;
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT IdPessoa, Nome FROM TGerPessoa WHERE Matricula = :Matricula");
    // Matricula is written as text by the client import, so the number is compared as text too: 42
    // is searched as "42".
    q->ParamByName("Matricula").SetAsString(SysUtils::IntToStr(codigo));
    q->Open();
    // Only the first row found is used. Without a row, the record keeps the values it was created
    // with.
    if (!q->IsEmpty()) {
        cliente.Id = q->Fields(0).AsInteger();
        cliente.Nome = q->Fields(1).AsString();
    }
    return cliente;
}

// Called once while the program's static data is set up, which also builds each map. The result
// says nothing about success; it only gives kMapas a value, so that the call can be its
// initializer.
bool registraMapas() {
    Registra(TFornecedorAutoFlex::ClassInfo(), mapaFornecedor());
    Registra(TFornecedorAutoFlex::ClassInfo(), mapaEnderecoFornecedor());
    Registra(TClienteAutoFlex::ClassInfo(), mapaCliente());
    // The three address maps are registered under the client class, because its reader applies
    // them to the same row as mapaCliente.
    for (const TEnderecoAutoFlex& endereco : enderecosCliente()) {
        Registra(TClienteAutoFlex::ClassInfo(), endereco.Mapa);
    }
    Registra(TMarcaAutoFlex::ClassInfo(), mapaMarca());
    Registra(TGrupoProdutoAutoFlex::ClassInfo(), mapaGrupo());
    Registra(TSubGrupoProdutoAutoFlex::ClassInfo(), mapaSubGrupo());
    Registra(TProdutoAutoFlex::ClassInfo(), mapaProduto());
    Registra(TContaReceberAutoFlex::ClassInfo(), mapaReceber());
    Registra(TContaPagarAutoFlex::ClassInfo(), mapaPagar());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

// --- the driver --------------------------------------------------------------------

TDriverAutoFlex::TDriverAutoFlex() = default;

TDriverAutoFlex::~TDriverAutoFlex() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao frees the connection after this body and before the base class is destroyed; the
    // borrowed pointer must not outlast it there.
    Conexao = nullptr;
}

std::string TDriverAutoFlex::AbreBancoAutoFlex() {
    // The dialog has no title of its own; it starts in Auto Flex's data
    // folder when that exists, else in the current folder.
    std::optional<std::string> arquivo = Perguntas().PedeArquivo({"", PastaDados, Filtro});
    // No answer and an empty name are treated alike. The exception leaves Inicializar before a
    // connection is opened or an import offered.
    if (!arquivo || arquivo->empty()) {
        throw EDriverInitializationError("Arquivo de base de dados não informado");
    }
    return *arquivo;
}

void TDriverAutoFlex::Inicializar() {
    const std::string arquivo = AbreBancoAutoFlex();
    // Read at each start of the driver, so a change to the loaded configuration counts from the
    // next start on.
    TCredenciaisFirebird credenciais = UCredenciaisFirebird::Atuais();
    FConexao = ConexaoFirebird(arquivo, credenciais.Usuario, credenciais.Senha);
    Conexao = FConexao.get();
    // Each entry joins an import, the class that reads its rows and the query that supplies them;
    // the query's columns have to cover those named in the reader's maps.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorAutoFlex::ClassInfo(), SQLFornecedores},
        {TImportClientes::ClassInfo(), TClienteAutoFlex::ClassInfo(), SQLClientes},
        {TImportMarcas::ClassInfo(), TMarcaAutoFlex::ClassInfo(), SQLMarcas},
        {TImportGrupos::ClassInfo(), TGrupoProdutoAutoFlex::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoAutoFlex::ClassInfo(), SQLSubGrupos},
        {TImportProdutos::ClassInfo(), TProdutoAutoFlex::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberAutoFlex::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarAutoFlex::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
}

// --- the readers -------------------------------------------------------------------

void TFornecedorAutoFlex::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    // No map fills the fields from here on, so they are set by hand; the supplier then does not
    // depend on what the object held before.
    OrgaoExpedidor.clear();
    Contato.clear();
    ContatoFone.clear();
    DiaEspecifico = 0;
    Usuario = "IMPLANTACAO";
    Endereco->CaixaPostal.clear();
    Endereco->HomePage.clear();
}

void TClienteAutoFlex::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    // Runs after the base class has loaded, so the row's values win, and before the code below,
    // which tests the Pessoa it sets.
    mapaCliente().Aplica(*this, ds);
    FormaCrediario = true;
    FormaCheque = true;
    FormaCartao = true;
    FormaConvenio = true;
    Contato.Limpa();
    // The leading :: picks the free function; inside this method the plain name would find the
    // client's own field.
    LimiteCredito = ::LimiteCredito("UNICO", 0, 0, CompleteDate("31.12.2015"));
    AcrescimoNaVenda = false;
    AcrescimoNaVendaValor = Currency();

    TCobrancaCliente& cobranca = Detalhe<TCobrancaCliente>();
    cobranca.JurosMulta = ::JurosMulta(0, false, 0, 0);
    cobranca.DescontoReceber = false;
    cobranca.DescontoReceberValor = Currency();
    // The marital status belongs to the natural-person details, so it is set only where
    // pessoaFisica would let the map write them.
    if (Pessoa == 1) {
        Detalhe<TPessoaFisica>().EstadoCivil = ::EstadoCivil("OUTROS", "");
    }

    // Each client gets all three addresses, with no test for empty columns, so a row without
    // delivery data still produces a delivery address.
    for (const TEnderecoAutoFlex& lido : enderecosCliente()) {
        auto endereco = TEndereco::CreateDoTipo(lido.Tipo);
        lido.Mapa.Aplica(*endereco, ds);
        // camposEndereco has no e-mail column, so the field is emptied before the address is
        // handed over; after the move the pointer can no longer be used.
        endereco->Email.clear();
        EnderecosCliente->AdicionaEndereco(std::move(endereco));
    }
    Endereco().HomePage.clear();
}

void TMarcaAutoFlex::CarregaOrigem(TMemDataSet& ds) { mapaMarca().Aplica(*this, ds); }

void TGrupoProdutoAutoFlex::CarregaOrigem(TMemDataSet& ds) {
    mapaGrupo().Aplica(*this, ds);
    // SQLGrupos brings no type, so each group is stored with type 1.
    IdTipo = 1;
}

void TSubGrupoProdutoAutoFlex::CarregaOrigem(TMemDataSet& ds) { mapaSubGrupo().Aplica(*this, ds); }

void TProdutoAutoFlex::CarregaOrigem(TMemDataSet& ds) {
    // The order gives the row priority: the map overwrites what the base class loaded, and the
    // fixed values below overwrite both.
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    // From here on the product gets the same settings whatever the row says, such as no
    // commission, two decimals and no stock limits. A setting later read from a column must be
    // taken out of this list, or the constant would replace it.
    TComissaoProduto& comissao = Comissao();
    comissao.PagaComissao = false;
    comissao.ComissaoEspecial = false;
    comissao.ComissaoVista = 0;
    comissao.ComissaoPrazo = 0;
    ControlaLote = false;
    PrecoLivre = false;
    Fracionado = false;
    DescontoMaximo = false;
    EstoqueAutomatico = false;
    Fabricacao = false;
    Importacao = false;
    Nacional = true;
    Decimais = 2;
    Desconto = 0;
    EstoqueMaximo = 0;
    EstoqueMinimo = 0;
    EstoqueCritico = 0;
    IdGrupoPisCofins = 1;
}

void TContaReceberAutoFlex::LoadFromDataSet(TMemDataSet& ds) {
    mapaReceber().Aplica(*this, ds);
    // Needs the CodigoCliente just read by the map. The source's code is not the target's id, so
    // the search supplies both the id and the name used in the instalment.
    const TClienteRec cliente = clientePorMatricula(CodigoCliente);
    IdCliente = cliente.Id;
    QtdeParcela = 1;
    Origem = "IMP";

    // Built only after the map has run, as it takes the row's due date and value. The document
    // becomes instalment 1 of 1.
    auto parcela = TParcelaReceber::CreateVencimentoValor(Vencimento, Valor);
    parcela->Documento = Documento;
    parcela->IdCliente = IdCliente;
    parcela->Cliente = cliente.Nome;
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = 1;
    parcela->Emissao = Emissao;
    // Blanks and case do not matter, so " Baixado " counts as settled. With any other status the
    // instalment gets no payment, even if VPAGO is filled.
    if (SysUtils::UpperCase(SysUtils::Trim(Situacao)) == "BAIXADO") {
        parcela->UltimoRecebimento = Pagamento;
        parcela->ValorBaixado = ValorPago;
        parcela->Multa = Currency();
        parcela->Juros = Juros;
    }
    GetParcelas().Adiciona(parcela);
}

void TContaPagarAutoFlex::LoadFromDataSet(TMemDataSet& ds) {
    // These constants stand before the map without conflict, as mapaPagar writes none of these
    // fields.
    Origem = TOrigem::Importacao;
    IdTipo = 1;
    SetIdTipoDespesa(1);
    QtdeParcela = 1;
    mapaPagar().Aplica(*this, ds);

    auto parcela = TParcelaAPagar::CreateVencimentoValor(Vencimento, Valor);
    parcela->Emissao = Emissao;
    // Taken without a look at any status, unlike for the receivables: a bill of 200.00 with VPAGO
    // 50.00 becomes one instalment of 200.00 with 50.00 settled.
    parcela->ValorBaixado = Pago;
    Parcelas().Adiciona(std::move(parcela));
}
