/*
 * Loads, checks and saves a financial account together with its holder, its bank and its PIX
 * providers. Initialize sets the company that Load filters on, and Load hands the row to
 * LoadFromDataSet, which refills the providers once the account's own columns are known. The bank
 * is not part of that load: GetBanco fetches it on demand and follows changes to Banco. Save
 * writes the account before its providers, which are stored under its number.
 */
#include "domain/finance/UContaFinanceira.h"

#include "domain/finance/UBanco.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Gives an empty name when no user is set, so an insert does not depend on one.
std::string nomeUsuarioAtual() { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }

}  // namespace

const TRecordSchema<TContaFinanceira>& TContaFinanceira::Schema() {
    using T = TContaFinanceira;
    // IdConta and Empresa together identify a row. The holder's document is written formatted but
    // read back through SetCPFCNPJ. Usuario is written on insert only, so later edits leave the
    // name stored at creation.
    static const TRecordSchema<T> schema{
        "TCtaConta",
        {Col("IdConta", &T::IdConta, Key),
         // The company is not read back: an account is loaded within its own.
         Col("Empresa", &T::Empresa, Key | WriteOnly), Col("Tipo", &T::Tipo),
         Col("Ativa", &T::Ativa), Col("Banco", &T::Banco), Col("Agencia", &T::Agencia),
         Col("AgenciaDigito", &T::AgenciaDigito), Col("Conta", &T::Conta), Col("ContaDigito", &T::ContaDigito),
         Col("Titular", &T::Titular, &TPessoa::Nome),
         ColFn<T>(
             "TitularCnpj", [](T& c) { return FormatCpfCnpjText(c.Titular.CPFCNPJ); },
             [](T& c, const Variant& v) { c.Titular.SetCPFCNPJ(DovTableRecord::Traits<std::string>::FromVariant(v)); }),
         Col("Descricao", &T::Descricao), Col("SaldoInicial", &T::SaldoInicial),
         Col("SaldoAtual", &T::SaldoAtual), Col("IdPlanoConta", &T::IdPlanoConta), Col("Fluxo", &T::Fluxo),
         Col("AceitaPix", &T::AceitaPix),
         // Read back as it stands; a new row takes the acting user's name.
         ColFn<T>(
             "Usuario", [](T&) { return nomeUsuarioAtual(); },
             [](T& c, const Variant& v) { c.Usuario = DovTableRecord::Traits<std::string>::FromVariant(v); }, uint32_t(InsertOnly))}};
    return schema;
}

TContaFinanceira::~TContaFinanceira() = default;

void TContaFinanceira::Initialize() {
    Ativa = true;
    Empresa = CodigoEmpresaAtual();
    // The company itself is the default holder; loading a row replaces it with the stored one.
    if (EmpresaAtual != nullptr) {
        Titular.Nome = EmpresaAtual->GetRazaoSocial();
        Titular.SetCPFCNPJ(EmpresaAtual->GetCPFCNPJ());
    }
}

void TContaFinanceira::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* other = dynamic_cast<TContaFinanceira*>(&dest);
    if (other == nullptr) {
        return;
    }
    other->Usuario = Usuario;
    other->Titular.Nome = Titular.Nome;
    other->Titular.CPFCNPJ = Titular.CPFCNPJ;
    // A bank that was never asked for is not copied; the destination fetches its own on the first
    // GetBanco.
    if (FBanco) {
        other->GetBanco();  // the destination's own bank object
        FBanco->AssignTo(*other->FBanco);
    }
    if (AceitaPix) {
        other->FPSPs->AdicionaCopias(*FPSPs);
    }
}

void TContaFinanceira::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Emptied first so that providers of a previously loaded account cannot remain, even when the
    // new one does not accept PIX. AceitaPix can be tested only after the inherited load has read
    // it.
    FPSPs->Limpa();
    if (AceitaPix) {
        try {
            FPSPs->CarregaDaConta(IdConta);
        } catch (const ERecordNotFound&) {
            // A PIX account not configured yet: no providers.
        }
    }
}

std::string TContaFinanceira::GetChavePix() const {
    // PrimeiroComTipo has priority, and PrimeiroSemTipo is tried only when it finds nothing. With
    // neither, the key is empty and no error is raised. Hybrid boletos take their key from here.
    TPSP* psp = FPSPs->PrimeiroComTipo();
    if (psp == nullptr) {
        psp = FPSPs->PrimeiroSemTipo();
    }
    return psp != nullptr ? psp->ChavePix : std::string();
}

void TContaFinanceira::Load(int idConta) {
    // Id 0 and the account already held both return before any query, leaving the fields as they
    // are.
    if (idConta == 0 || idConta == IdConta) {
        return;
    }
    TActiveRecord::Load(idConta);
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCtaConta WHERE Empresa = :Empresa AND IdConta = :IdConta");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdConta").SetAsInteger(idConta);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Conta Financeira %d não encontrado !!!", {idConta}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

// Turns the not-found exception into nullptr; other errors pass through. An id of 0 searches
// nothing, so it gives a fresh account with the defaults of Initialize.
std::unique_ptr<TContaFinanceira> TContaFinanceira::Localiza(int idConta) {
    auto conta = Create();
    try {
        conta->Load(idConta);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return conta;
}

// The object is created once and reloaded in place when Banco no longer matches: after a change
// from "001" to "237", the next call loads 237. A reference kept from an earlier call therefore
// shows the new bank.
TBanco& TContaFinanceira::GetBanco() {
    if (!FBanco) {
        FBanco = TBanco::Create();
        if (!IsBlank(Banco)) {
            FBanco->Load(SysUtils::StrToIntDef(SysUtils::Trim(Banco), 0));
        }
    } else if (FBanco->GetNumero() != Banco) {
        FBanco->Load(SysUtils::StrToIntDef(SysUtils::Trim(Banco), 0));
    }
    return *FBanco;
}

bool TContaFinanceira::Validate() {
    ErrorList().Clear();
    // Both checks run, so one pass can report two errors. An account without PIX has nothing to
    // check. GetBanco may load the bank at this point.
    if (AceitaPix) {
        if (Tipo == 0) {
            ErrorList().Add("Para usar Pix o tipo da conta deve ser Conta Bancária");
        }
        if (IsBlank(GetBanco().CNPJ)) {
            ErrorList().Add("É necessário informar o CNPJ do Banco ou Instituição financeira");
        }
    }
    return ErrorList().Count() == 0;
}

std::string TContaFinanceira::ToString() const {
    // Tipo 0 is not a bank account, as Validate's message shows, so there are no bank details to
    // print.
    if (Tipo == 0) {
        return {};
    }
    return SysUtils::Format("%s - %s (AG: %s-%s CC: %s-%s)",
                            {Banco, Descricao, Agencia, AgenciaDigito, Conta, ContaDigito});
}

bool TContaFinanceira::Save() {
    bool valido = false;
    valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    // Reached after the account is written, because Grava needs the IdConta that a new account
    // receives in AssignNewKey. Switching AceitaPix off removes the stored providers, as deleting
    // the account does.
    if (State == rsInserting || State == rsEditing) {
        if (AceitaPix) {
            FPSPs->Grava(IdConta);
        } else {
            FPSPs->ExcluiTodos();
        }
    } else if (State == rsDeleting) {
        FPSPs->ExcluiTodos();
    }
    return valido;
}

void TContaFinanceira::AssignNewKey() {
    // Numbers are counted per company, so two companies may both have an account 1. Fluxo is
    // switched on here for each new account, whatever the caller had set.
    IdConta = NextId("TCtaConta", "IdConta", Empresa);
    Fluxo = true;
}
