/*
 * Keeps card acquirers and the brands they accept in the database, together with the client record
 * that holds each acquirer's name and CNPJ. A load reads the acquirer row joined to its client,
 * then has the brand list run its own query by the owner's id. A save goes client first, since its
 * id becomes the acquirer's, then the acquirer row, then the brand links. The list reaches its
 * owner through the plain pointer Dono. State decides what validation checks and, for a link,
 * whether saving inserts or updates.
 */
#include "domain/finance/UAdquirente.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>

namespace UAdquirente {

std::string_view NomeFormatoArquivo(uint8_t formato) {
    // The index is the stored format code, so the order is fixed: 7 must stay the custom CSV entry
    // that FormatoCSVCustomizado names, and a code of 8 or more gives an empty view.
    static constexpr std::array<std::string_view, 8> nomes{
        "Indefinido", "Rede", "PagSeguro", "Stone", "Sipag", "Sicredi", "Cielo", "Arquivo .csv customizado"};
    return formato < nomes.size() ? nomes[formato] : std::string_view();
}

}  // namespace UAdquirente

namespace {

// The select of an acquirer with its client's name and CNPJ; the caller
// appends its conditions.
constexpr const char* SelectAdquirente =
    "SELECT a.Empresa, a.IdAdquirente, a.IdContaFinanceira, a.debito_dias_compensacao, a.Ativa, c.Nome, "
    "c.CPFCNPJ AS CNPJ, a.FormatoArquivo, a.EspecificacaoCSV FROM TFinAdquirente a JOIN TRecCliente c ON "
    "a.IdAdquirente = c.IdCliente WHERE ";

}  // namespace

// ---------------------------------------------------------------------------
// TBandeiraAdquirente

const TRecordSchema<TBandeiraAdquirente>& TBandeiraAdquirente::Schema() {
    using L = TBandeiraAdquirente;
    // The brand id lives only in the Bandeira object, so its column is read and written through
    // it; a NULL or empty cell becomes 0, which Validate refuses on saving.
    static const TRecordSchema<TBandeiraAdquirente> schema{
        "TFinBandeira_Adquirente",
        {Col("IdBandeiraAdquirente", &L::IdBandeiraAdquirente, Key), Col("IdAdquirente", &L::IdAdquirente),
         ColFn<L>(
             "IdBandeira", [](L& l) { return l.idBandeira(); },
             [](L& l, const Variant& v) { l.Bandeira->IdBandeira = v.IsNullOrEmpty() ? 0 : v.AsInteger(); }),
         Col("Credito", &L::Credito), Col("Debito", &L::Debito), Col("TAXA_DEBITO", &L::TaxaDebito),
         Col("TAXA_CREDITO", &L::TaxaCredito), Col("Empresa", &L::Empresa)}};
    return schema;
}

// Bandeira is dereferenced without a check throughout this class, so it must exist from creation
// on.
void TBandeiraAdquirente::Initialize() { Bandeira = TBandeiraCartao::Create(); }

void TBandeiraAdquirente::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outra = dynamic_cast<TBandeiraAdquirente*>(&dest)) {
        outra->Bandeira->Assign(*Bandeira);
        // The states travel too, so a copy of an editing link saves as an UPDATE, not as a second
        // row.
        outra->Bandeira->State = Bandeira->State;
        outra->State = State;
    }
}

void TBandeiraAdquirente::LoadFromDataSet(TMemDataSet& linha) {
    inherited::LoadFromDataSet(linha);
    Bandeira->LoadFromDataSet(linha);
}

bool TBandeiraAdquirente::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (State != rsInserting && State != rsEditing) {
        return true;
    }
    if (IdAdquirente == 0) {
        erros.Add(SysUtils::Format("Adquirente não definida para bandeira %s!", {Variant(Bandeira->GetNome())}));
    }
    if (idBandeira() == 0) {
        erros.Add(SysUtils::Format("Bandeira %s não possui cadastro!", {Variant(Bandeira->GetNome())}));
    }
    return erros.Count() == 0;
}

bool TBandeiraAdquirente::Save() {
    if (!Validate()) {
        throw DovException(ErrorList().GetText());
    }
    if (State == rsEditing) {
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TFinBandeira_Adquirente");
        b.AddWhere("IdBandeiraAdquirente", IdBandeiraAdquirente);
        b.AddWhere("Empresa", Empresa);
        for (const TColumnDef& coluna : Schema().Columns) {
            // The key identifies the row and stays out of the values set; Empresa is not marked
            // Key in the schema, so it is both set and matched.
            if (!coluna.Is(Key)) {
                DovTableRecord::AddColumn(b, coluna, this);
            }
        }
        b.Execute();
        return true;
    }
    if (State != rsInserting) {
        return true;
    }
    DovKeys::ComNovaChave([&] {
        IdBandeiraAdquirente = NextId("TFinBandeira_Adquirente", "IdBandeiraAdquirente", 0);
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    });
    State = rsEditing;
    return true;
}

std::string TBandeiraAdquirente::ToString() const { return Bandeira->GetNome(); }

// ---------------------------------------------------------------------------
// TBandeirasAdquirente

void TBandeirasAdquirente::Initialize() { ItemClass = TBandeiraAdquirente::ClassInfo(); }

int32_t TBandeirasAdquirente::idDono() const { return Dono != nullptr ? Dono->IdAdquirente : 0; }

int TBandeirasAdquirente::Adiciona(std::unique_ptr<TBandeiraAdquirente> link) {
    if (!link) {
        return -1;
    }
    // Only a stored link can belong to someone else. With owner 12, link 5 of acquirer 9 is
    // refused, while a new link (id 0) carrying acquirer 9 passes this test and is rewritten to 12
    // below.
    if (link->IdBandeiraAdquirente >= 1 && link->IdAdquirente != idDono()) {
        const std::string& nome = link->Bandeira->GetNome();
        throw DovException(SysUtils::Format(
            "Adição da bandeira %s interrompida.\n\rA bandeira %s pertence a outra Adquirente.",
            {Variant(nome), Variant(nome)}));
    }
    // Looked up before the brands are compared: that loop would find the same object too, but
    // return with the pointer still owning it, and the list would be left with a destroyed link.
    int existente = IndexOf(link.get());
    if (existente >= 0) {
        // The very object the list owns: it stays the list's.
        (void)link.release();
        return existente;
    }
    // Brands match by id alone. The link passed in is destroyed on this return, so the caller must
    // go on with the one at the returned index.
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i).Bandeira->IdBandeira == link->Bandeira->IdBandeira) {
            return i;
        }
    }
    link->IdAdquirente = idDono();
    return Add(std::move(link));
}

void TBandeirasAdquirente::Carrega() {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT a.Empresa, a.IdBandeiraAdquirente, a.IdBandeira, b.Nome, b.Tipo, a.IdAdquirente, a.Debito, "
        "a.Credito, a.TAXA_DEBITO, a.TAXA_CREDITO FROM TFinBandeira_Adquirente a JOIN TFinBandeira b "
        "USING(IdBandeira) WHERE a.IdAdquirente = :IdAdquirente AND a.Empresa = :Empresa ");
    q.ParamByName("IdAdquirente").SetAsInteger(idDono());
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    if (!OpenDataSet(q)) {
        q.Close();
        return;
    }
    // Cleared only once there are rows to take their place, so an empty result leaves the held
    // links alone.
    Clear();
    TMemDataSet& linhas = q.DataSet();
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        auto link = TBandeiraAdquirente::Create();
        link->LoadFromDataSet(linhas);
        link->State = rsEditing;
        link->Bandeira->State = rsEditing;
        // The query already limits the rows to this owner, so the ownership check passes; of two
        // rows for one brand only the first is kept.
        Adiciona(std::move(link));
    }
    q.Close();
}

void TBandeirasAdquirente::Grava() {
    for (int i = 0; i < Count(); ++i) {
        TBandeiraAdquirente& link = GetItem(i);
        // A new owner gets its id only during its own Save, so links added earlier still hold 0.
        // If that Save gives 57, every link takes 57 here; with 0, Validate would refuse it.
        link.IdAdquirente = idDono();
        link.Save();
    }
}

void TBandeirasAdquirente::SaveToDataSet(TMemDataSet& dataSet) {
    for (int i = 0; i < Count(); ++i) {
        TBandeiraAdquirente& link = GetItem(i);
        TDataSetRow linha(dataSet);
        linha.SetValue("IdCartao", Variant(link.IdBandeiraAdquirente));
        linha.SetValue("Nome", Variant(link.Bandeira->GetNome()));
        linha.SetValue("Debito", Variant(link.Debito));
        linha.SetValue("Credito", Variant(link.Credito));
        linha.SetValue("TAXA_DEBITO", Variant(link.TaxaDebito));
        linha.SetValue("TAXA_CREDITO", Variant(link.TaxaCredito));
        // The link's address as a number, usable only while the list still holds that object; once
        // Carrega replaces the links, rows filled earlier refer to the old ones.
        linha.SetValue("InstanceRef", Variant((long long)reinterpret_cast<intptr_t>(&link)));
        linha.Post();
    }
}

// ---------------------------------------------------------------------------
// TAdquirente

const TRecordSchema<TAdquirente>& TAdquirente::Schema() {
    using A = TAdquirente;
    // The layout travels as JSON text in one column, and DeJson's result is not looked at, so a
    // text it cannot read does not stop the row from loading. Nome and CNPJ are ReadOnly because
    // they belong to the client, where gravaCliente writes them.
    static const TRecordSchema<TAdquirente> schema{
        "TFinAdquirente",
        {Col("Empresa", &A::Empresa, Key), Col("IdAdquirente", &A::IdAdquirente, Key),
         Col("IdContaFinanceira", &A::IdContaFinanceira),
         Col("debito_dias_compensacao", &A::DiasCompensacaoDebito), Col("FormatoArquivo", &A::FormatoArquivo),
         ColFn<A>(
             "EspecificacaoCSV", [](A& a) { return a.EspecificacaoCSV.ParaJson(); },
             [](A& a, const Variant& v) { a.EspecificacaoCSV.DeJson(VarToStr(v)); }),
         Col("Ativa", &A::Ativa),
         // The client's, read with the acquirer.
         Col("Nome", &A::GetNome, &A::SetNome, ReadOnly | Optional),
         Col("CNPJ", &A::GetCNPJ, &A::SetCNPJ, ReadOnly | Optional)}};
    return schema;
}

void TAdquirente::PublishProperties(TPropertyTable& p) {
    p.Add("IdAdquirente", &TAdquirente::IdAdquirente);
    p.Add("Nome", &TAdquirente::GetNome, &TAdquirente::SetNome);
    p.Add("CNPJ", &TAdquirente::GetCNPJ, &TAdquirente::SetCNPJ);
    p.Add("IdContaFinanceira", &TAdquirente::IdContaFinanceira);
    p.Add("DiasCompensacaoDebito", &TAdquirente::DiasCompensacaoDebito);
}

std::unique_ptr<TAdquirente> TAdquirente::Create(std::string_view nome, std::string_view cnpj) {
    auto adquirente = Create();
    adquirente->SetNome(std::string(nome));
    adquirente->SetCNPJ(std::string(cnpj));
    return adquirente;
}

void TAdquirente::SetNome(const std::string& nome) { FNome = SysUtils::Trim(nome); }

// Digits are the form in which the client row is written, the search by CNPJ asks and Equals
// compares: "12.345/0001" becomes "123450001".
void TAdquirente::SetCNPJ(const std::string& cnpj) { FCNPJ = OnlyNumbers(cnpj); }

void TAdquirente::Initialize() {
    Empresa = CodigoEmpresaAtual();
    Ativa = true;
    Bandeiras = TBandeirasAdquirente::Create();
    // The list asks its owner for the id at each use, so an id assigned later is seen; the
    // acquirer owns the list, so the pointer holds as long as the list stays with it.
    Bandeiras->Dono = this;
}

void TAdquirente::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outra = dynamic_cast<TAdquirente*>(&dest)) {
        outra->FNome = FNome;
        outra->FCNPJ = FCNPJ;
        outra->EspecificacaoCSV = EspecificacaoCSV;
        outra->Bandeiras->Assign(Bandeiras.get());
    }
}

std::unique_ptr<TAdquirente> TAdquirente::localiza(std::string_view condicao, int32_t empresa, const Variant& valor) {
    auto adquirente = Create();
    TSQLQuery& q = adquirente->Query();
    q.Close();
    // The condition becomes part of the SQL text, so callers pass fixed text holding both :Empresa
    // and :Valor; the searched value goes in as a parameter.
    q.SQL().SetText(std::string(SelectAdquirente) + std::string(condicao));
    q.ParamByName("Empresa").SetAsInteger(empresa);
    q.ParamByName("Valor").SetValue(valor);
    if (!OpenDataSet(q)) {
        adquirente->ReleaseQuery();
        return nullptr;
    }
    adquirente->LoadFromDataSet(q.DataSet());
    adquirente->ReleaseQuery();
    adquirente->State = rsEditing;
    return adquirente;
}

std::unique_ptr<TAdquirente> TAdquirente::LocalizaPorCNPJ(std::string_view cnpj) {
    return LocalizaPorCNPJEmpresa(cnpj, CodigoEmpresaAtual());
}

std::unique_ptr<TAdquirente> TAdquirente::LocalizaPorCNPJEmpresa(std::string_view cnpj, int32_t empresa) {
    return localiza("c.CPFCNPJ = :Valor AND a.Empresa = :Empresa ", empresa, Variant(OnlyNumbers(cnpj)));
}

void TAdquirente::Load(int id) {
    TActiveRecord::Load(id);
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(std::string(SelectAdquirente) + "a.Empresa=:Empresa AND a.IdAdquirente=:Valor ");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("Valor").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Adquirente %d não encontrada!", {id}));
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

void TAdquirente::LoadFromDataSet(TMemDataSet& linha) {
    inherited::LoadFromDataSet(linha);
    if (linha.FindField("Nome") == nullptr) {
        if (TField* nome = linha.FindField("NomeAdquirente")) {
            SetNome(nome->AsString());
        }
    }
    // Must follow the columns: Carrega filters by the owner's IdAdquirente, which the row has just
    // supplied.
    Bandeiras->Carrega();
}

bool TAdquirente::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    switch (State) {
        case rsInserting:
        case rsEditing:
            if (FNome.empty()) {
                erros.Add("É obrigatório informar um nome para a Adquirente!");
            }
            if (FCNPJ.empty()) {
                erros.Add("É obrigatório informar um CNPJ para a Adquirente!");
            }
            // An acquirer found for another company by LocalizaPorCNPJEmpresa can be read, but is
            // refused here on saving.
            if (Empresa != CodigoEmpresaAtual()) {
                erros.Add("Empresa definida para a Adquirente difere da empresa atual.");
            }
            break;
        case rsDeleting: {
            TSQLQuery& q = Query();
            q.Close();
            q.SQL().SetText(
                "SELECT FIRST 1 1 FROM TRegRegistroForma WHERE IdAdquirente = :IdAdquirente AND Empresa = :Empresa");
            q.ParamByName("IdAdquirente").SetAsInteger(IdAdquirente);
            q.ParamByName("Empresa").SetAsInteger(Empresa);
            if (OpenDataSet(q)) {
                erros.Add(SysUtils::Format("Existe registro financeiro vinculado a Adquirente %s.", {Variant(FNome)}));
            }
            q.Close();
            break;
        }
        case rsViewing:
            return false;
    }
    return erros.Count() == 0;
}

void TAdquirente::gravaCliente() {
    if (IdAdquirente != 0) {
        std::unique_ptr<TCliente> cliente = TCliente::Localiza(IdAdquirente);
        if (cliente) {
            cliente->Nome = FNome;
            cliente->Fantasia = FNome;
            cliente->CPFCNPJ = FCNPJ;
            cliente->Save();
        }
        return;
    }
    std::unique_ptr<TCliente> cliente = TCliente::CreateComDocumento(FNome, FCNPJ);
    cliente->Save();
    IdAdquirente = cliente->IdCliente;
}

bool TAdquirente::Save() {
    if (!Validate()) {
        throw DovException(ErrorList().GetText());
    }
    // Taken before gravaCliente, which fills in the id of a new acquirer: 0 gives novo true, the
    // client gets, say, 57, and the row is inserted with 57. Tested afterwards, it would turn into
    // an UPDATE of a row that does not exist yet.
    bool novo = IdAdquirente == 0;
    gravaCliente();
    DovTableRecord::Write(Builder(), Schema(), novo ? qkInsert : qkUpdate, this);
    State = rsEditing;
    Bandeiras->Grava();
    return true;
}

bool TAdquirente::Equals(const TActiveRecord* other) const {
    auto* outra = dynamic_cast<const TAdquirente*>(other);
    // A null or an object of another type fails the cast and gives false; ids and companies are
    // not compared, so the same CNPJ in two companies counts as equal.
    return outra != nullptr && outra->FCNPJ == FCNPJ;
}

std::string TAdquirente::ToString() const { return FNome; }
