/*
 * Keeps a client as one person row in TGerPessoa, read back through the view VCliente, with
 * address rows and a cost centre per company beside it. Loading empties the record, then reads the
 * view row, the company row and the addresses; with no address rows the main address comes from
 * the view row. Saving writes the person row first, because the side rows carry its id, and then
 * publishes an event from which other copies of the same client refresh themselves. The address
 * list remembers whose rows it holds, and that id decides whether it reads the database again.
 */
#include "domain/masterdata/UCliente.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovColumnFit.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/DocumentosBR.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// An address's CEP as the address rows keep it: laid out as 99.999-999; a
// CEP without digits stays empty (its blank mask would later pass for a
// CEP of the client's own and hide the city's).
std::string cepGravado(std::string_view cep) {
    // "01310-100" is reduced to 01310100 and laid out as 01.310-100, while a mask holding only
    // dots, dashes and blanks is reduced to nothing and gives an empty text.
    std::string digitos = OnlyNumbers(cep);
    return digitos.empty() ? std::string() : FormatCEP(digitos);
}

// The CEP of the person row: the main address's own, else its city's.
std::string cepDaPessoa(TEndereco& endereco) {
    // Digits decide, not emptiness, so a blank mask also falls back to the city's CEP.
    return OnlyNumbers(endereco.CEP).empty() ? endereco.GetCidade().CEP : endereco.CEP;
}

TEndereco& principal(TCliente& cliente) { return cliente.EnderecosCliente->Principal(); }

}  // namespace

// The stored code of indIEDest: "1" contributor, "2" exempt, "9" none.
std::string UCliente::indIEDestParaTexto(uint8_t valor) {
    // In memory 0 and 1 stand one below their stored codes. Every other value, 2 included, is
    // stored as "9".
    switch (valor) {
        case 0:
            return "1";
        case 1:
            return "2";
        default:
            return "9";
    }
}

// Reverses indIEDestParaTexto. An empty or unknown text becomes 2, so it would be written back as
// "9".
uint8_t UCliente::indIEDestDoTexto(std::string_view texto) {
    if (texto == "1") {
        return 0;
    }
    if (texto == "2") {
        return 1;
    }
    return 2;
}

// ---------------------------------------------------------------------------
// TContato

void TContato::Limpa() {
    Nome.clear();
    FoneCelular.clear();
    FoneResidencial.clear();
    FoneComercial.clear();
    Email.clear();
}

void TContato::AssignTo(TContato& dest) const {
    dest.Nome = Nome;
    dest.FoneCelular = FoneCelular;
    dest.FoneResidencial = FoneResidencial;
    dest.FoneComercial = FoneComercial;
    dest.Email = Email;
}

// ---------------------------------------------------------------------------
// Rows of the client's side tables

const TRecordSchema<TLinhaEnderecoCliente>& TLinhaEnderecoCliente::Schema() {
    using L = TLinhaEnderecoCliente;
    // Used for writing: the rows are read back by TEndereco itself in Carrega. An INSERT is enough
    // because Grava replaces all rows of a client instead of updating them one by one. The getters
    // go through the Endereco pointer, which must be set before a row is written.
    static const TRecordSchema<L> schema{
        "TRecClienteEndereco",
        {Col("IdCliente", &L::IdCliente), ColFn<L>("Tipo", [](L& l) { return int(l.Endereco->Tipo); }),
         ColFn<L>("Endereco", [](L& l) { return l.Endereco->Endereco; }),
         ColFn<L>("Numero", [](L& l) { return l.Endereco->GetNumero(); }),
         ColFn<L>("Complemento", [](L& l) { return l.Endereco->Complemento; }),
         ColFn<L>("Bairro", [](L& l) { return l.Endereco->Bairro; }),
         ColFn<L>("IdCidade", [](L& l) { return l.Endereco->IdCidade; }),
         ColFn<L>("CEP", [](L& l) { return cepGravado(l.Endereco->CEP); }),
         ColFn<L>("CaixaPostal", [](L& l) { return l.Endereco->CaixaPostal; }),
         ColFn<L>("Fone", [](L& l) { return l.Endereco->Telefone; }),
         ColFn<L>("Celular", [](L& l) { return l.Endereco->Celular; }),
         ColFn<L>("HomePage", [](L& l) { return l.Endereco->HomePage; }),
         ColFn<L>("Email", [](L& l) { return l.Endereco->Email; }),
         ColFn<L>("Observacao", [](L& l) { return l.Endereco->Observacao; }),
         ColFn<L>("CoordenadaLatitude", [](L& l) { return l.Endereco->Coordenada.Latitude; }),
         ColFn<L>("CoordenadaLongitude", [](L& l) { return l.Endereco->Coordenada.Longitude; })},
        {.Form = TWriteForm::Insert}};
    return schema;
}

const TRecordSchema<TLinhaClienteEmpresa>& TLinhaClienteEmpresa::Schema() {
    using L = TLinhaClienteEmpresa;
    // One row per client and company. Matching on the pair makes a repeated save overwrite the
    // cost centre instead of adding a second row.
    static const TRecordSchema<L> schema{
        "TRecClienteEmpresa",
        {Col("Empresa", &L::Empresa, Key), Col("IdCliente", &L::IdCliente, Key),
         Col("IdCentroCusto", &L::IdCentroCusto)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "IdCliente, Empresa"}};
    return schema;
}

// ---------------------------------------------------------------------------
// TEnderecosCliente

TEnderecosCliente::~TEnderecosCliente() = default;

// The main address, type 1, is held apart from the collection, so Count, IndexOf and GetEndereco
// deal with the other addresses only.
void TEnderecosCliente::Initialize() {
    TActiveCollection::Initialize();
    ItemClass = TEndereco::ClassInfo();
    FPrincipal = TEndereco::CreateDoTipo(1);
}

void TEnderecosCliente::Clear() {
    TActiveCollection::Clear();
    // The check lets the list be cleared before Initialize has made the main address.
    if (FPrincipal) {
        FPrincipal->Limpa();
    }
}

// Instancia is 0 for the main address, which IndexOf would not find in the list, and the index
// plus one for the others: the address at index 0 shows as 1. The item must be a TEndereco, since
// the cast is not checked.
void TEnderecosCliente::ItemToDataSet(TDataSetRow& row, TActiveRecord& item) {
    auto& endereco = static_cast<TEndereco&>(item);
    int posicao = &endereco == FPrincipal.get() ? 0 : IndexOf(&endereco) + 1;
    TCidade& cidade = endereco.GetCidade();
    row.SetValue("Instancia", posicao);
    row.SetValue("Endereco", endereco.ToString());
    row.SetValue("Complemento", endereco.Complemento);
    row.SetValue("Bairro", endereco.Bairro + " / " + cidade.Nome + "-" + cidade.UF);
    row.SetValue("CEP", FormatCEP(endereco.CEP));
}

void TEnderecosCliente::Assign(const TActiveCollection* source) {
    TActiveCollection::Assign(source);
    auto* outra = dynamic_cast<const TEnderecosCliente*>(source);
    if (outra == nullptr) {
        return;
    }
    // The base copies the collection's items only, so the main address is copied by hand.
    FPrincipal->Assign(*outra->FPrincipal);
    // Copied straight into the field: SetIdCliente would read the rows from the database and
    // replace the addresses just copied.
    FIdCliente = outra->FIdCliente;
}

// Asking again for the id already held reads nothing, which is what keeps unsaved address changes
// alive through repeated calls. To force a fresh read the held id has to be changed first, as
// TCliente::Limpa does by setting it to 0.
void TEnderecosCliente::SetIdCliente(int32_t idCliente) {
    if (idCliente == FIdCliente) {
        return;
    }
    FIdCliente = idCliente;
    Carrega();
}

// Fills the list from the stored rows of FIdCliente. The city comes in the same row as its
// address, and the LEFT JOIN keeps an address whose city is not found.
void TEnderecosCliente::Carrega() {
    Clear();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TRecClienteEndereco LEFT JOIN TGerCidade USING (IdCidade) WHERE IdCliente=:IdCliente");
    q.ParamByName("IdCliente").SetAsInteger(FIdCliente);
    // A client without rows leaves an empty list and a cleared main address.
    // TCliente::CarregaEnderecos notices this and has the person row used instead.
    if (!OpenDataSet(q)) {
        return;
    }
    TMemDataSet& ds = q.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto tipo = uint8_t(ds.FieldByName("Tipo").AsInteger());
        if (tipo == 1) {
            FPrincipal->Limpa();
            // Marks the main address as a stored one, which CarregaEnderecos tests. Should there
            // be two rows of type 1, the one read last stands.
            FPrincipal->Novo = false;
            FPrincipal->Tipo = tipo;
            FPrincipal->LoadFromDataSet(ds);
            continue;
        }
        auto endereco = TEndereco::CreateDoTipo(tipo);
        endereco->Limpa();
        endereco->Novo = false;
        endereco->LoadFromDataSet(ds);
        AdicionaEndereco(std::move(endereco));
    }
}

// Takes ownership of the address. One of type 1 is copied into the main address and then
// destroyed, so the caller must keep no pointer to it; the 0 returned for it is not a place in the
// list. Any other type is added and the result of Add is returned.
int TEnderecosCliente::AdicionaEndereco(std::unique_ptr<TEndereco> endereco) {
    if (endereco->Tipo == 1) {
        FPrincipal->Assign(*endereco);
        return 0;
    }
    return Add(std::move(endereco));
}

void TEnderecosCliente::insere(TEndereco& endereco) {
    // The row only borrows the address for the length of this write.
    TLinhaEnderecoCliente linha{FIdCliente, &endereco};
    DovTableRecord::Write(Builder(), TLinhaEnderecoCliente::Schema(), qkInsert, &linha);
}

// Replaces the client's address rows as a whole: all are deleted, then the main address and each
// listed one are inserted. The list must therefore hold every address of the client beforehand,
// because one absent from memory disappears from the table. FIdCliente must already be the final
// id.
void TEnderecosCliente::Grava() {
    // Inside an import, a client id above every one the addresses held has
    // none to delete.
    if (!DovKeys::NoneStoredUnder(Connection(), "TRecClienteEndereco", "IdCliente", FIdCliente)) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TRecClienteEndereco");
        b.AddWhere("IdCliente", FIdCliente);
        b.Execute();
    }
    // Written even when it is blank, so a saved client has a row for its main address.
    insere(*FPrincipal);
    for (int i = 0; i < Count(); ++i) {
        insere(GetEndereco(i));
    }
}

// ---------------------------------------------------------------------------
// TCliente

TCliente::~TCliente() { EventBus().Unsubscribe(this); }

std::unique_ptr<TCliente> TCliente::CreateComDocumento(std::string_view nome, std::string_view cpfCnpj) {
    auto cliente = Create();
    cliente->Nome = std::string(nome);
    cliente->Fantasia = std::string(nome);
    cliente->CPFCNPJ = OnlyNumbers(cpfCnpj);
    if (cpfCnpj.size() > 11) {
        cliente->Pessoa = 0;
    }
    return cliente;
}

// Builds a client, not yet saved, from a participant of an electronic invoice. The city look-up
// creates a missing city, so this call can write to the database even if the client is never
// saved.
std::unique_ptr<TCliente> TCliente::CreateDoParticipante(const TParticipante& participante) {
    auto cliente = Create();
    cliente->Nome = SysUtils::AnsiUpperCase(participante.Nome);
    cliente->Fantasia = cliente->Nome;
    cliente->Pessoa = participante.CNPJCPF.size() == 14 ? 0 : 1;
    cliente->CPFCNPJ = OnlyNumbers(participante.CNPJCPF);
    cliente->InscMunicipal = participante.IM;
    cliente->RGIE = participante.IE;
    // The registration goes to both fields because the RGIE column is written from RG.Numero for a
    // natural person and from RGIE for a legal one.
    cliente->RG.Numero = participante.IE;
    // Without a registration the client is a non-contributor (2, stored as "9"); with one it is a
    // contributor (0, stored as "1").
    cliente->indIEDest = SysUtils::Trim(participante.IE).empty() ? 2 : 0;
    TEndereco& endereco = cliente->EnderecosCliente->Principal();
    endereco.IdCidade = IdCidadeDoParticipante(participante.Endereco);
    endereco.Endereco = SysUtils::AnsiUpperCase(participante.Logradouro);
    endereco.Numero = participante.Numero;
    endereco.Complemento = SysUtils::AnsiUpperCase(participante.Complemento);
    endereco.Bairro = SysUtils::AnsiUpperCase(participante.Bairro);
    endereco.CaixaPostal.clear();
    endereco.CEP = CEPDoNumero(participante.Endereco.CEP);
    endereco.Telefone = OnlyNumbers(participante.Fone);
    endereco.Fax = endereco.Telefone;
    endereco.HomePage.clear();
    endereco.Email.clear();
    return cliente;
}

void TCliente::Initialize() {
    TActiveRecord::Initialize();
    IdCliente = 0;
    Pessoa = 1;
    Ativo = true;
    PreCadastro = false;
    Cliente = true;
    Conveniada = false;
    RegimeTributario = 1;
    indIEDest = 2;
    DataCadastro = SysUtils::Now();
    DataAtualizacao = DataCadastro;
    Usuario = nomeUsuarioAtual();
    // Must exist from here on: Limpa, AssignTo and the address columns of the schema use the list
    // without a null check, and AssignTo does the same with Detalhes.
    EnderecosCliente = TEnderecosCliente::Create();
    Detalhes = std::make_unique<TActiveRecordDetails>();
    // Every loaded copy of this client follows the one that is saved.
    EventBus().Subscribe(this, {TClienteAtualizado::ClassInfo()});
}

const TRecordSchema<TCliente>& TCliente::Schema() {
    using C = TCliente;
    // Reading goes to the view VCliente and writing to TGerPessoa. Columns with a getter alone,
    // such as those of the main address, are written but not filled by a read, and CreditoSaldo is
    // read but never written. Rows are not deleted through this schema.
    static const TRecordSchema<C> schema{
        "TGerPessoa",
        {Col("IdPessoa", &C::IdCliente, Key),
         Col("Pessoa", &C::Pessoa, [](uint8_t p) { return std::string(p == 1 ? "F" : "J"); },
             [](const std::string& p) { return uint8_t(p == "F" ? 1 : 0); }),
         Col("Nome", &C::Nome,
             [](const std::string& nome) {
                 // Changes the stored text only: a blank name goes into the row as NAO
                 // IDENTIFICADO, while Nome in the object stays as it was until the next read.
                 std::string aparado = SysUtils::Trim(nome);
                 return aparado.empty() ? std::string("NAO IDENTIFICADO") : aparado;
             },
             Same),
         Col("Fantasia", &C::Fantasia), Col("Matricula", &C::Matricula),
         Col("CPFCNPJ", &C::CPFCNPJ, [](const std::string& doc) { return OnlyNumbers(doc); },
             [](const std::string& doc) { return FormatCpfCnpj(doc); }),
         Col("DocIdentificacao", &C::DocIdentificacao),
         // A natural person's RG number, a legal person's state registration.
         ColFn<C>(
             "RGIE", [](C& c) { return c.Pessoa == 1 ? c.RG.Numero : c.RGIE; },
             [](C& c, const Variant& v) {
                 // Both fields take the text whatever the kind of person, so the result does not
                 // depend on Pessoa having been read before this column.
                 c.RGIE = VarToStr(v);
                 c.RG.Numero = c.RGIE;
             }),
         Col("OrgaoExpedidor", &C::RG, &TRG::OrgaoExpedidor),
         Col("data_expedicao_doc", &C::RG, &TRG::DataExpedicao, ReadOnly), Col("InscProdutor", &C::InscProdutor),
         Col("InscMunicipal", &C::InscMunicipal), Col("IdEstrangeiro", &C::IdEstrangeiro),
         // Written by an INSERT only, so that a reader's registration date
         // reaches the new row and a later save keeps the stored one.
         Col("DataCadastro", &C::DataCadastro, InsertOnly), Col("DataAtualizacao", &C::DataAtualizacao),
         Col("Obs", &C::Obs), Col("Ativo", &C::Ativo), Col("PreCadastro", &C::PreCadastro), Col("CNAE", &C::CNAE),
         Col("RegimeTributario", &C::RegimeTributario, [](uint8_t r) { return std::string(r == 1 ? "1" : "0"); },
             [](const std::string& r) { return uint8_t(r == "1" ? 1 : 0); }),
         Col("indIEDest", &C::indIEDest, UCliente::indIEDestParaTexto,
             [](const std::string& t) { return UCliente::indIEDestDoTexto(t); }),
         Col("VendedorNome", &C::Vendedor, &TContato::Nome),
         Col("VendedorFoneCom", &C::Vendedor, &TContato::FoneComercial),
         Col("VendedorFoneRes", &C::Vendedor, &TContato::FoneResidencial),
         Col("VendedorFoneCel", &C::Vendedor, &TContato::FoneCelular),
         Col("VendedorEmail", &C::Vendedor, &TContato::Email), Col("Contato", &C::Contato, &TContato::Nome),
         Col("ContatoFone", &C::Contato, &TContato::FoneResidencial),
         // The main address, also kept in the person row; read back by the
         // address itself.
         ColFn<C>("Endereco", [](C& c) { return principal(c).Endereco; }),
         ColFn<C>("Numero", [](C& c) { return principal(c).Numero; }),
         ColFn<C>("Complemento", [](C& c) { return principal(c).Complemento; }),
         ColFn<C>("Bairro", [](C& c) { return principal(c).Bairro; }),
         ColFn<C>("IdCidade", [](C& c) { return principal(c).IdCidade; }),
         ColFn<C>("CEP", [](C& c) { return cepDaPessoa(principal(c)); }),
         ColFn<C>("CaixaPostal", [](C& c) { return principal(c).CaixaPostal; }),
         ColFn<C>("Fone", [](C& c) { return principal(c).Telefone; }),
         ColFn<C>("Celular", [](C& c) { return principal(c).Celular; }),
         ColFn<C>("HomePage", [](C& c) { return principal(c).HomePage; }),
         ColFn<C>("Email", [](C& c) { return principal(c).Email; }), Col("IdClassificacao", &C::IdClassificacao),
         Col("IdRegiao", &C::IdRegiao), Col("Limite", &C::LimiteCredito, &TLimiteCredito::Tipo),
         Col("LimiteValor", &C::LimiteCredito, &TLimiteCredito::Valor),
         Col("LimiteVcto", &C::LimiteCredito, &TLimiteCredito::Vencimento),
         Col("ChequeQuantidade", &C::LimiteCredito, &TLimiteCredito::QtdeCheques),
         Col("DescontoNaVenda", &C::DescontoNaVenda), Col("DescontoNaVendaValor", &C::DescontoNaVendaValor),
         Col("DescontoAplicar", &C::DescontoAplicar), Col("AcrescimoNaVenda", &C::AcrescimoNaVenda),
         Col("AcrescimoNaVendaValor", &C::AcrescimoNaVendaValor), Col("GeraComissao", &C::GeraComissao),
         Col("Conveniada", &C::Conveniada), Col("VendedorEspecifico", &C::VendedorEspecifico),
         Col("IdComissionado", &C::IdComissionado), Col("CondicaoEspecifica", &C::CondicaoEspecifica),
         Col("IdCondicao", &C::IdCondicao), Col("FormaCrediario", &C::FormaCrediario),
         Col("FormaCheque", &C::FormaCheque), Col("FormaCartao", &C::FormaCartao),
         Col("FormaConvenio", &C::FormaConvenio), Col("ClubeDesconto", &C::ClubeDesconto),
         Col("Mensalidade", &C::Mensalidade), Col("Cliente", &C::Cliente), Col("Usuario", &C::Usuario),
         Col("CreditoSaldo", &C::CreditoSaldo, ReadOnly)},
        {.Deletes = false, .ReadFrom = "VCliente"}};
    return schema;
}

// The destination must be a TCliente, as the cast is unchecked. The base copies first; what
// follows adds the state, the fields that share the RGIE column, the contacts and the parts held
// by pointer.
void TCliente::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto& other = static_cast<TCliente&>(dest);
    other.State = State;
    other.RG.Numero = RG.Numero;
    other.RGIE = RGIE;
    Contato.AssignTo(other.Contato);
    Vendedor.AssignTo(other.Vendedor);
    other.IdCentroCusto = IdCentroCusto;
    other.SQLCarrega = SQLCarrega;
    // The list brings its client id along. With the same IdCliente the copy's next
    // CarregaEnderecos therefore reads nothing and keeps these addresses, unsaved changes
    // included.
    other.EnderecosCliente->Assign(EnderecosCliente.get());
    other.Detalhes->Assign(*Detalhes);
}

std::string TCliente::ToString() const {
    return "Cliente " + Nome + " (ID: " + std::to_string(IdCliente) + ")";
}

// Does nothing for 0 or for the id already held, so it cannot serve to refresh a loaded client.
void TCliente::Load(int id) {
    if (id == 0 || id == IdCliente) {
        return;
    }
    TActiveRecord::Load(id);
    // Comes before the id is stored, because Limpa sets IdCliente back to 0.
    Limpa();
    IdCliente = id;
    // Needed before LoadFromDataSet: CarregaEnderecos skips the address rows while the state is
    // inserting.
    State = rsEditing;
    TSQLQuery& q = Query();
    q.Close();
    // The statement is a field and may be replaced, but it must keep a parameter named IdCliente
    // and return the columns the schema reads.
    q.SQL().SetText(SQLCarrega);
    q.ParamByName("IdCliente").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        // The client holds no id it could not load: a second Load of the same
        // id must look again and fail again, not answer an empty client.
        IdCliente = 0;
        throw ERecordNotFound("Cliente " + std::to_string(id) + " não encontrado!");
    }
    LoadFromDataSet(q.DataSet());
}

// The company and address reads go by IdCliente, and the latter also by State, so callers set both
// first. Without address rows, the main address is read from the person row in ds.
void TCliente::LoadFromDataSet(TMemDataSet& ds) {
    inherited::LoadFromDataSet(ds);
    CarregaClienteEmpresa();
    if (!CarregaEnderecos()) {
        EnderecosCliente->Principal().LoadFromDataSet(ds);
    }
}

void TCliente::CarregaClienteEmpresa() {
    // A query of its own, so that ds stays on its row: LoadFromDataSet may still read the main
    // address from it.
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT IdCentroCusto FROM TRecClienteEmpresa WHERE Empresa=:Empresa AND IdCliente=:IdCliente");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdCliente").SetAsInteger(IdCliente);
    q->Open();
    // With no row for the current company the cost centre keeps its value, which is 0 after the
    // Limpa that precedes a load.
    if (!q->IsEmpty()) {
        IdCentroCusto = q->FieldByName("IdCentroCusto").AsInteger();
    }
}

// Brings the address list in line with IdCliente and tells whether it holds stored addresses. A
// client being inserted is not looked up, so addresses entered for it are kept. A single secondary
// address is enough for true, and then the main address is not taken from the person row. Repeated
// calls are cheap, because SetIdCliente returns at once for the same id.
bool TCliente::CarregaEnderecos() {
    if (State != rsInserting) {
        EnderecosCliente->SetIdCliente(IdCliente);
    }
    return !EnderecosCliente->Principal().Novo || EnderecosCliente->Count() > 0;
}

TEndereco& TCliente::Endereco() {
    CarregaEnderecos();
    return EnderecosCliente->Principal();
}

TEnderecosCliente& TCliente::Enderecos() {
    CarregaEnderecos();
    return *EnderecosCliente;
}

// Loads the client that meets a condition on VCliente. The condition becomes part of the SQL as it
// is, so it must be fixed text with parameters, and the values are bound by position, in the order
// in which the parameters appear. When nothing is found the record is left emptied, with IdCliente
// 0.
bool TCliente::carregaPor(std::string_view condicao, const std::vector<std::string>& valores) {
    Limpa();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM VCliente WHERE " + std::string(condicao));
    for (size_t i = 0; i < valores.size(); ++i) {
        q.Params()[int(i)].SetAsString(valores[i]);
    }
    if (!OpenDataSet(q)) {
        return false;
    }
    State = rsEditing;
    // Set before LoadFromDataSet, whose company and address reads go by it.
    IdCliente = q.FieldByName("IDCLIENTE").AsInteger();
    LoadFromDataSet(q.DataSet());
    return true;
}

// Texts from outside are bound as long texts, so that one longer than the
// column finds nothing instead of failing.
#define VEREDOR_TEXTO_LIVRE(nome) "CAST(:" nome " AS VARCHAR(8191) CHARACTER SET UTF8)"

// Compares digits with digits, as the schema stores the document without punctuation. A text
// without digits returns false before anything is touched, whereas a document that is not found
// leaves the client emptied.
bool TCliente::CarregaPorCPFCNPJ(std::string_view documento) {
    std::string digitos = OnlyNumbers(documento);
    if (digitos.empty()) {
        return false;
    }
    return carregaPor("CPFCNPJ = " VEREDOR_TEXTO_LIVRE("CPFCNPJ"), {digitos});
}

bool TCliente::CarregaPorRGIE(std::string_view ie) {
    if (ie.empty()) {
        return false;
    }
    std::string d = OnlyNumbers(ie);
    // A registration without digits would match every client whose
    // registration is blank.
    if (d.empty()) {
        return false;
    }
    // Tries the forms in which the same registration may be stored: as given, filled with zeros to
    // 11 digits, and without leading zeros. 0012345 is looked up as 0012345, 00000012345 and
    // 12345; given as 00000012345, it is looked up in that form and as 12345. One value may fill
    // several of the four parameters, which does no harm in an IN list.
    std::string semZeros = TrimLeftChar(d, U'0');
    std::string preenchido = d.size() != 11 ? PadLeft(d, 11, U'0') : d;
    std::string onzeSemZeros = d.size() == 11 ? semZeros : d;
    return carregaPor("RGIE IN (" VEREDOR_TEXTO_LIVRE("D1") ", " VEREDOR_TEXTO_LIVRE("D2") ", " VEREDOR_TEXTO_LIVRE(
                          "D3") ", " VEREDOR_TEXTO_LIVRE("D4") ")",
                      {d, preenchido, onzeSemZeros, semZeros});
}

#undef VEREDOR_TEXTO_LIVRE

// Collects every problem in ErrorList instead of stopping at the first, and returns true when
// there is none. It can read the database, for the addresses, the city and a client with the same
// document.
bool TCliente::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (Pessoa == 0 && !RGIE.empty()) {
        // The rules for a state registration differ by state, so it is checked against the state
        // of the main address's city.
        std::string uf = Endereco().GetCidade().UF;
        std::string motivo = DocumentosBR::ValidaIE(RGIE, uf);
        if (!motivo.empty()) {
            erros.AddWithCode(1, "IE: " + motivo);
        }
        // A registration other than ISENTO requires indIEDest 0, the value SetRGIE gives it.
        if (RGIE != "ISENTO" && indIEDest != 0) {
            erros.AddWithCode(2, "Cliente com Inscrição Estadual deve ser definido como CONTRIBUINTE!");
        }
    }
    std::string digitos = OnlyNumbers(CPFCNPJ);
    if (Parametro(TParametroEnum::CliImpedeCpfCnpjDuplicado).AsBoolean() && !digitos.empty()) {
        TClienteRec existente;
        // While editing, finding the client itself is no duplicate: client 12 passes when the
        // search returns 12 and fails when it returns 15. While inserting, any match counts, even
        // one whose id equals the id preset in IdCliente.
        if (BuscaPessoaPorDocumento(digitos, existente) && (State == rsInserting || existente.Id != IdCliente)) {
            erros.AddWithCode(3, "Cliente já cadastrado !!!\r\nCódigo..:" + StrZero(existente.Id, 6) +
                                     "\r\nNome....:" + existente.Nome + "\r\nCPF/CNPJ:" + CPFCNPJ);
        }
    }
    return erros.Count() == 0;
}

// Keeps an id set beforehand when no person has it, so that a client can be brought in under its
// own number. An id of 0 counts as taken and is replaced without asking the database. Preset to
// 500, the client stays 500 if that row is absent and otherwise gets a new id.
int32_t TCliente::NovoId() {
    bool ocupado = IdCliente == 0;
    // Inside an import, an id above every one the people held is free.
    if (!ocupado && !DovKeys::NoneStoredUnder(Connection(), "TGerPessoa", "IdPessoa", IdCliente)) {
        IQueryPtr q = NewQuery(Connection());
        q->SQL().SetText("SELECT IdPessoa FROM TGerPessoa WHERE IdPessoa=:IdPessoa");
        q->ParamByName("IdPessoa").SetAsInteger(IdCliente);
        q->Open();
        ocupado = !q->IsEmpty();
    }
    if (ocupado) {
        IdCliente = NextId("TGerPessoa", "IdPessoa", 0);
    }
    return IdCliente;
}

// Stamps the fields that the schema then writes, so values set by a caller do not survive. The
// time is the server's, whereas Initialize takes the local clock.
void TCliente::PrepareWrite() {
    Usuario = nomeUsuarioAtual();
    DataAtualizacao = ServerNow();
}

// Needs the final IdCliente, so it runs after the person row is written. It touches the current
// company's row only; other companies keep their own cost centre.
void TCliente::gravaClienteEmpresa() {
    TLinhaClienteEmpresa linha{IdCliente, CodigoEmpresaAtual(), IdCentroCusto};
    DovTableRecord::Write(Builder(), TLinhaClienteEmpresa::Schema(), qkUpdateOrInsert, &linha);
}

// Writes the person row, then the company row, the addresses and the complements, and tells the
// other copies. In a state other than inserting or editing the side rows are not written, but the
// state still becomes editing and the event is still published. The answer of inherited::Save is
// not used: the result is true unless an exception is thrown.
bool TCliente::Save() {
    // The validation runs once, before anything is written (a second run
    // after the write would only repeat the document look-up).
    bool escreve = State == rsInserting || State == rsEditing;
    if (escreve && Connection() != nullptr) {
        // A document cut to the column would be another person's.
        CheckFitsColumn(*Connection(), "TGerPessoa", "CPFCNPJ", OnlyNumbers(CPFCNPJ));
    }
    inherited::Save();
    if (escreve) {
        gravaClienteEmpresa();
        // An insert may just have drawn the id. SetIdCliente would not do here, as it would load
        // the stored rows over the addresses about to be written.
        EnderecosCliente->AtribuiIdCliente(IdCliente);
        EnderecosCliente->Grava();
        GravaComplementos();
    }
    // From now on the row exists, so another Save updates it instead of inserting it again.
    State = rsEditing;
    auto evento = std::make_unique<TClienteAtualizado>();
    // The event points to this very object, so receivers copy the state that was just saved.
    evento->Cliente = this;
    EventBus().Publish(std::move(evento));
    return true;
}

// Returns the client to blank values, some of them taken from parameters, and is run by every load
// before the row is read, so that nothing of the previous client stays where the new one has no
// value. Save state, registration dates and the active flag are not touched.
void TCliente::Limpa() {
    Pessoa = 1;
    Nome.clear();
    Fantasia.clear();
    CPFCNPJ.clear();
    DocIdentificacao = "RG/IE";
    RG = TRG{};
    indIEDest = 2;
    InscProdutor.clear();
    InscMunicipal.clear();
    IdEstrangeiro.clear();
    Matricula.clear();
    Obs.clear();
    // The list forgets whose addresses it held, so that the client read next
    // (the same one included) reads its addresses again instead of keeping
    // the emptied list, which its next save would write over the stored rows.
    EnderecosCliente->Clear();
    EnderecosCliente->AtribuiIdCliente(0);
    IdCliente = 0;
    IdClassificacao = 0;
    IdRegiao = 0;
    IdCentroCusto = 0;
    Contato.Limpa();
    Vendedor.Limpa();
    // The leading :: is needed to reach the function, since the member of the same name hides it
    // here.
    LimiteCredito = ::LimiteCredito("UNICO", 0, 0, TDateTime());
    CreditoSaldo = 0;
    // Must follow the Clear above, which empties the main address and would wipe the default city.
    EnderecosCliente->Principal().IdCidade = Parametro(TParametroEnum::GerIdCidadePadrao).AsInteger();
    DescontoNaVenda = false;
    DescontoNaVendaValor = Currency();
    DescontoAplicar = 0;
    AcrescimoNaVenda = false;
    AcrescimoNaVendaValor = Currency();
    CondicaoEspecifica = Parametro(TParametroEnum::RecCondicaoEspecifica).AsBoolean();
    // The condition's id is taken only when the parameter turns the specific condition on;
    // otherwise it is 0.
    IdCondicao = CondicaoEspecifica ? Parametro(TParametroEnum::RecIdCondicaoEspecifica).AsInteger() : 0;
    VendedorEspecifico = false;
    IdComissionado = 0;
    GeraComissao = true;
    Conveniada = false;
    ClubeDesconto = false;
    Mensalidade = Currency();
    // A blank client starts with the payment forms the parameters allow; loading a row then puts
    // the client's own settings over them.
    FormaCheque = Parametro(TParametroEnum::CliCompraNoCheque).AsBoolean();
    FormaCartao = Parametro(TParametroEnum::CliCompraNoCartao).AsBoolean();
    FormaConvenio = Parametro(TParametroEnum::CliCompraNoConvenio).AsBoolean();
    FormaCrediario = Parametro(TParametroEnum::CliCompraNoCrediario).AsBoolean();
}

// Keeps the registration and indIEDest in step, so set RGIE through here rather than directly.
// Blank gives 2 (none), ISENTO in any letter case gives 1 (exempt), and any other text gives 0
// (contributor).
void TCliente::SetRGIE(std::string_view texto) {
    RGIE = SysUtils::Trim(texto);
    if (RGIE.empty()) {
        indIEDest = 2;
    } else if (SysUtils::SameText(RGIE, "ISENTO")) {
        indIEDest = 1;
    } else {
        indIEDest = 0;
    }
}

// A rural producer's registration, when filled in, takes precedence over the state registration.
std::string TCliente::GetIE() { return InscProdutor.empty() ? RGIE : InscProdutor; }

// Nome PADARIA SOL LTDA with Fantasia PADARIA SOL gives "PADARIA SOL LTDA (PADARIA SOL)". An equal
// or empty Fantasia is left out, so a client created with one name for both does not show it
// twice.
std::string TCliente::NomeComFantasia() const {
    if (!Fantasia.empty() && Fantasia != Nome) {
        return Nome + " (" + Fantasia + ")";
    }
    return Nome;
}

bool TCliente::TemDescontoNaVenda() const { return DescontoNaVenda && DescontoAplicar > 0; }

// The name handed over includes the trade name, so it can differ from the stored Nome.
void TCliente::ToClienteRec(TClienteRec& cliente) const { cliente = ClienteRec(IdCliente, NomeComFantasia(), CPFCNPJ); }

// The result refers to the client's own billing detail, so changes to it reach the client. juros
// is assigned from it for the caller to read.
TCobrancaCliente& TCliente::GetCobranca(TJurosMulta& juros) {
    TCobrancaCliente& cobranca = Detalhe<TCobrancaCliente>();
    juros = cobranca.JurosMulta;
    return cobranca;
}

// Lists the phones of the main address, the contact and the seller, then those of the other
// addresses, each text once. Blank ones are dropped and a repeated one keeps its first place.
std::vector<std::string> TCliente::ListaTelefones() {
    // Called before the loop below because it also makes sure that the other addresses are loaded.
    TEndereco& principal = Endereco();
    std::vector<std::string> brutos{principal.Telefone,       principal.Fax,        principal.Celular,
                                    Contato.FoneCelular,      Contato.FoneResidencial, Contato.FoneComercial,
                                    Vendedor.FoneCelular,     Vendedor.FoneResidencial, Vendedor.FoneComercial};
    for (int i = 0; i < EnderecosCliente->Count(); ++i) {
        TEndereco& outro = EnderecosCliente->GetEndereco(i);
        brutos.push_back(outro.Telefone);
        brutos.push_back(outro.Celular);
        brutos.push_back(outro.Fax);
    }
    std::vector<std::string> vistos;
    std::vector<std::string> lista;
    for (const std::string& bruto : brutos) {
        std::string fone = SysUtils::Trim(bruto);
        // Repeats are found by the trimmed text as stored, before formatting, which is why the
        // texts seen and the formatted results are kept in two lists.
        if (fone.empty() || std::find(vistos.begin(), vistos.end(), fone) != vistos.end()) {
            continue;
        }
        vistos.push_back(fone);
        lista.push_back(FormatPhone(fone));
    }
    return lista;
}

// Takes over the data of a client saved elsewhere. The sender also receives its own event and must
// skip it, or it would be assigned to itself.
void TCliente::Handle(TEvent& event) {
    auto* atualizado = dynamic_cast<TClienteAtualizado*>(&event);
    if (atualizado == nullptr || atualizado->Cliente == nullptr || atualizado->Cliente == this) {
        return;
    }
    // Only the same client in the same class is copied, so an object of a derived class is not
    // filled from a plain TCliente.
    if (atualizado->Cliente->ClassType() != ClassType() || atualizado->Cliente->IdCliente != IdCliente) {
        return;
    }
    // Replaces everything AssignTo covers, so changes not yet saved in this copy are lost.
    Assign(*atualizado->Cliente);
}

// The five tax getters from here on answer from the TContribuinte detail, not from fields of the
// person row such as RegimeTributario or indIEDest.
uint8_t TCliente::GetAtividade() { return Detalhe<TContribuinte>().Atividade; }

bool TCliente::GetCreditoOutorgado() { return Detalhe<TContribuinte>().CreditoOutorgado; }

bool TCliente::GetSubstitutoTributario() { return Detalhe<TContribuinte>().SubstitutoTributario; }

void TCliente::GetCreditoIcms(TCreditoIcms& creditoIcms) { creditoIcms = Detalhe<TContribuinte>().CreditoIcms; }

uint8_t TCliente::GetDestinoOperacao() { return Detalhe<TContribuinte>().DestinoOperacao; }
