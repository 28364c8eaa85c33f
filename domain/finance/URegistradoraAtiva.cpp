/*
 * Keeps the program's active register and its cash period in step with what happens elsewhere, and
 * books or reverses cash withdrawals and supplies. Notices arrive by two routes, the event bus
 * (Handle) and the database listener (AoAtualizarPeriodo), and both end in work on FPeriodo or in
 * a reversal. At the start of the main interface control runs from Handle through
 * AbreRegistradoraPadrao to SelecionaPeriodo. TSangriaSuprimento writes its financial record
 * first, because the forms, cheque movements and posting carry that record's id; a cancellation
 * later uses the same id to find what to reverse.
 */
#include "domain/finance/URegistradoraAtiva.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/UInterfacePrincipal.h"
#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovMath.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

TRegistradoraAtiva* RegistradoraAtiva = nullptr;
INotificacao* Notificacao = nullptr;

namespace {
// The cash-register module, and the point-of-sale module that keeps its
// own registers.
constexpr int ModuloRegistradora = 27;
constexpr int ModuloPDV = 26;
constexpr const char* EventoPeriodoAtualizado = "EVT_PERIODO_ATUALIZADO";
}  // namespace

TRegistradoraAtiva::~TRegistradoraAtiva() {
    // Each registration is undone only if it was made, so an object that never went through
    // Initialize can be destroyed too. Left in place, the bus would go on delivering to a freed
    // object.
    if (FInscrito) {
        EventBus().Unsubscribe(this);
    }
    // The listener remembered at registration is used, not the global DatabaseEventListener, which
    // may point elsewhere by now.
    if (FOuvinte != nullptr) {
        UnregisterDatabaseEventHandler(*FOuvinte, EventoPeriodoAtualizado,
                                       EventMethod<&TRegistradoraAtiva::AoAtualizarPeriodo>(this));
    }
}

void TRegistradoraAtiva::Initialize() {
    TRegistradora::Initialize();
    // The period must exist before any subscription, since the handlers use FPeriodo without a
    // null test.
    NovoPeriodo();
    if (DatabaseEventListener != nullptr) {
        FOuvinte = DatabaseEventListener;
        RegisterDatabaseEventHandler(*FOuvinte, EventoPeriodoAtualizado,
                                     EventMethod<&TRegistradoraAtiva::AoAtualizarPeriodo>(this));
    }
    EventBus().Subscribe(this, {TInterfacePrincipalInicializada::ClassInfo(), TEventoFechamentoPeriodo::ClassInfo(),
                                TEventoRegistroCancelado::ClassInfo()});
    FInscrito = true;
}

void TRegistradoraAtiva::NovoPeriodo() {
    FPeriodo = TPeriodoFinanceiro::Create();
    // The callback lives in the period object, so it has to be set again for every new period;
    // replacing FPeriodo destroys the old period together with its link.
    FPeriodo->AoAlterar = [this](TPeriodoFinanceiro& periodo) { AoAtualizarDadosPeriodo(periodo); };
}

int TRegistradoraAtiva::GetIdPeriodo() const { return FPeriodo ? FPeriodo->IdPeriodo : 0; }

void TRegistradoraAtiva::Reinicia() {
    Limpa();
    NovoPeriodo();
}

void TRegistradoraAtiva::AoFecharPeriodo(int idPeriodo) {
    // Closings of other periods arrive here as well and are ignored.
    if (idPeriodo == GetIdPeriodo()) {
        RecarregaPeriodo();
    }
}

// Reads the current period again under its own id, then tells the observer. The sender passed here
// is the period, whereas AoAtualizarDadosPeriodo passes the register, so an observer must not
// count on one type.
void TRegistradoraAtiva::RecarregaPeriodo() {
    FPeriodo->Load(GetIdPeriodo());
    if (OnPeriodoAlterado) {
        OnPeriodoAlterado(*FPeriodo);
    }
}

void TRegistradoraAtiva::AoAtualizarDadosPeriodo(TPeriodoFinanceiro& periodo) {
    if (periodo.IdPeriodo == GetIdPeriodo() && OnPeriodoAlterado) {
        OnPeriodoAlterado(*this);
    }
}

// ---------------------------------------------------------------------------
// Events

void TRegistradoraAtiva::Handle(TEvent& event) {
    if (dynamic_cast<TInterfacePrincipalInicializada*>(&event) != nullptr) {
        if (ModuloAtivo(ModuloRegistradora) && UsuarioAtual != nullptr && !UsuarioAtual->EhAdministrador()) {
            // Only ErroRegistradora becomes a notice, shown for 15 seconds. A period that fails to
            // open raises a plain DovException in SelecionaPeriodo, which passes through to
            // whoever published the event.
            try {
                AbreRegistradoraPadrao();
            } catch (const ErroRegistradora& erro) {
                if (Notificacao != nullptr) {
                    Notificacao->Notifica("Registradora", erro.what(), 15000, 4);
                }
            }
        }
    } else if (auto* fechamento = dynamic_cast<TEventoFechamentoPeriodo*>(&event)) {
        if (fechamento->Periodo) {
            AoFecharPeriodo(fechamento->Periodo->IdPeriodo);
        }
    } else if (auto* cancelado = dynamic_cast<TEventoRegistroCancelado*>(&event)) {
        const TRegistroFinanceiro* registro = cancelado->Registro;
        // Financial records of other kinds have no cash withdrawal or supply behind them, so their
        // cancellation needs nothing from the register.
        if (registro != nullptr && (registro->TipoRegistro == TSangriaSuprimento::TipoSangria ||
                                    registro->TipoRegistro == TSangriaSuprimento::TipoSuprimento)) {
            TSangriaSuprimento::Cancela(registro->IdPeriodo, registro->IdRegistro, registro->TipoRegistro);
        }
    }
}

void TRegistradoraAtiva::AoAtualizarPeriodo(const std::string& eventName) {
    if (ModuloAtivo(ModuloRegistradora) && eventName == EventoPeriodoAtualizado) {
        FPeriodo->Recarrega();
    }
}

void TRegistradoraAtiva::AbreRegistradoraPadrao() {
    if (ValorParametro(TParametroEnum::RegCentralizada).AsBoolean() || ModuloAtivo(ModuloPDV)) {
        return;
    }
    const int id = ValorParametro(TParametroEnum::RegRegistradoraPadrao).AsInteger();
    if (id <= 0) {
        throw ErroRegistradora("Registradora padrão não definida nos parâmetros");
    }
    // Whatever makes the load fail is turned into ErroRegistradora, the one type Handle shows to
    // the user. SelecionaPeriodo stays outside this block, so its errors keep their own text.
    try {
        Load(id);
    } catch (const std::exception&) {
        throw ErroRegistradora("Registradora não localizada ou sem usuário exclusivo no cadastro");
    }
    if (ValorParametro(TParametroEnum::RegPeriodoSeleciona).AsBoolean()) {
        SelecionaPeriodo();
    }
}

void TRegistradoraAtiva::SelecionaPeriodo() {
    // The parameter is read only when no period of the day was found; if it forbids opening one,
    // the register simply stays without.
    if (FPeriodo->LocalizaDoDia(IdRegistradora) || !ValorParametro(TParametroEnum::RegPeriodoAbre).AsBoolean()) {
        return;
    }
    FPeriodo->SetIdRegistradora(IdRegistradora);
    // With IdUsuarioPadrao 7 and user 3 at work, an exclusive register opens the period for 7, any
    // other for 3. Without an acting user the latter gets 0.
    if (UsuarioExclusivo) {
        FPeriodo->IdUsuarioPeriodo = IdUsuarioPadrao;
    } else {
        FPeriodo->IdUsuarioPeriodo = UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0;
    }
    // Abre reports a refusal by its result and leaves the reasons in the error list; they are
    // raised here so that the refusal is not lost.
    if (!FPeriodo->Abre(0, TDateTime())) {
        throw DovException(FPeriodo->ErrorList().GetText());
    }
}

// ---------------------------------------------------------------------------
// TSangriaSuprimento

TSangriaSuprimento::~TSangriaSuprimento() = default;

void TSangriaSuprimento::Initialize() {
    inherited::Initialize();
    Tipo = TipoSangria;
    Data = SysUtils::Now();
    IdConta = ValorParametro(TParametroEnum::GerCaixaPadrao).AsInteger();
    FCheques = TCheques::Create();
}

// Cheques count for a withdrawal only: Valor 100.10 with cheques of 50.25 gives 150.35, while a
// supply with the same data gives 100.10. The sum is rounded because it is made in binary floating
// point.
double TSangriaSuprimento::GetValorTotal() const {
    if (!EhSangria()) {
        return Valor;
    }
    return RoundDecimals(Valor + FCheques->Total.ToDouble(), 2);
}

bool TSangriaSuprimento::Validate() {
    ErrorList().Clear();
    // The total is tested, not Valor, so a withdrawal made of cheques alone, with Valor 0, is
    // accepted. Written as a negation, the test also refuses a supply whose Valor is not a number.
    if (!(GetValorTotal() > 0)) {
        ErrorList().Add("Informe o valor da operação");
    }
    return ErrorList().Count() == 0;
}

bool TSangriaSuprimento::Save() {
    const bool valido = inherited::Save();
    // Must come first: it sets IdRegistro, which the three steps after it write into their rows.
    GravaRegistro();
    LancaDinheiro();
    LancaCheques();
    GravaLancamento();
    return valido;
}

void TSangriaSuprimento::GravaRegistro() {
    auto registro = TRegistroFinanceiro::Create(Tipo);
    registro->IdPeriodo = IdPeriodo;
    // The total goes in without a sign for the direction; that lies in the record's kind and in
    // the signs of its forms.
    registro->Valor = Currency(GetValorTotal());
    registro->Descricao = Descricao;
    registro->Save();
    IdRegistro = registro->IdRegistro;
}

void TSangriaSuprimento::LancaDinheiro() {
    // A withdrawal of cheques alone gets no cash form.
    if (!(Valor > 0)) {
        return;
    }
    auto forma = TFormaRegistro::Create();
    forma->IdRegistro = IdRegistro;
    forma->TipoForma = 1;
    forma->TipoValor = 1;
    forma->Descricao = EhSangria() ? "Sangria em dinheiro" : "Suprimento em dinheiro";
    // Money leaving the register is negative: a withdrawal of 100 is stored as -100, a supply of
    // 100 as 100.
    forma->Valor = Currency(EhSangria() ? -Valor : Valor);
    forma->Save();
}

void TSangriaSuprimento::LancaCheques() {
    for (int i = 0; i < FCheques->Count(); ++i) {
        const TCheque& cheque = FCheques->GetCheque(i);
        // Tipo "V" marks a cheque payable at sight and leads to value type 3 and movement kind 11;
        // any other Tipo counts as post-dated and leads to 4 and 12.
        const bool aVista = cheque.Tipo == "V";
        auto forma = TFormaRegistro::Create();
        forma->IdRegistro = IdRegistro;
        forma->TipoForma = 2;
        forma->TipoValor = aVista ? 3 : 4;
        forma->Descricao = aVista ? "Sangria de cheque a vista" : "Sangria de cheque a prazo";
        forma->IdCheque = cheque.IdCheque;
        forma->Valor = Currency(EhSangria() ? -cheque.Valor : cheque.Valor);
        // Saved before the movement is built, because the movement takes its IdRegistroForma from
        // this form.
        forma->Save();

        auto movimento = TMovimentoCheque::Create(aVista ? 11 : 12);
        movimento->IdCheque = cheque.IdCheque;
        movimento->IdConta = ValorParametro(TParametroEnum::GerCaixaPadrao).AsInteger();
        movimento->IdPeriodo = IdPeriodo;
        movimento->IdRegistro = IdRegistro;
        movimento->IdRegistroForma = forma->IdRegistroForma;
        movimento->Historico = "Transf de cheque através de sangria";
        movimento->Save();
    }
}

void TSangriaSuprimento::GravaLancamento() {
    auto lancamento = TTransacaoFinanceira::Create();
    lancamento->SetIdConta(IdConta);
    lancamento->IdPeriodo = IdPeriodo;
    lancamento->IdRegistro = IdRegistro;
    lancamento->SetComplemento(Descricao);
    lancamento->Origem = "REG";
    lancamento->Data = Data;
    if (EhSangria()) {
        lancamento->SetIdOperacao(ValorParametro(TParametroEnum::RegOperacaoSangria).AsInteger());
        lancamento->Tipo = "C";
        lancamento->SetDinheiro(Valor);
        // Only the at-sight total is posted. With cash 100, cheques totalling 80 and 50 of them at
        // sight, the record's value is 180, while the posting carries 100 in cash and 50 in
        // cheques.
        lancamento->SetCheque(FCheques->TotalAVista.ToDouble());
    } else {
        lancamento->SetIdOperacao(ValorParametro(TParametroEnum::RegOperacaoSuprimento).AsInteger());
        lancamento->Tipo = "D";
        lancamento->SetDinheiro(Valor);
    }
    lancamento->Save();
}

void TSangriaSuprimento::Cancela(int idPeriodo, int idRegistro, uint8_t tipo) {
    // The object made here only carries the keys and the kind to the two reversal steps and is
    // never saved. Create leaves Tipo as a withdrawal, so tipo must be set before they run: it
    // picks the operation and the direction.
    auto operacao = Create();
    operacao->IdPeriodo = idPeriodo;
    operacao->IdRegistro = idRegistro;
    operacao->Tipo = tipo;
    operacao->EstornaLancamentos();
    operacao->EstornaCheques();
}

void TSangriaSuprimento::EstornaLancamentos() {
    IObjectEnumeratorPtr lancamentos = TTransacoesFinanceiras::CarregaDoRegistro(IdRegistro);
    while (lancamentos->MoveNext()) {
        auto& lancamento = *static_cast<TTransacaoFinanceira*>(lancamentos->GetCurrent());
        if (EhSangria()) {
            lancamento.SetIdOperacao(ValorParametro(TParametroEnum::RegOperacaoSangria).AsInteger());
            lancamento.SetComplemento("CANCELAMENTO DE SANGRIA DA REGISTRADORA");
            // The opposite letter to the one GravaLancamento wrote, "C" for a withdrawal and "D"
            // for a supply. The amounts stay as loaded, so the direction alone makes the new
            // posting offset the old one.
            lancamento.Tipo = "D";
        } else {
            lancamento.SetIdOperacao(ValorParametro(TParametroEnum::RegOperacaoSuprimento).AsInteger());
            lancamento.SetComplemento("CANCELAMENTO DE SUPRIMENTO DA REGISTRADORA");
            lancamento.Tipo = "C";
        }
        // A new posting: the one it reverses stays.
        lancamento.State = rsInserting;
        lancamento.Save();
    }
}

void TSangriaSuprimento::EstornaCheques() {
    IObjectEnumeratorPtr cheques = TCheques::CarregaDoRegistro(IdRegistro);
    while (cheques->MoveNext()) {
        auto& cheque = *static_cast<TCheque*>(cheques->GetCurrent());
        // A cheque with Localizacao up to 2 can still be taken back; from 3 on it has moved
        // further and the cancellation stops with an exception.
        if (cheque.Localizacao > 2) {
            throw Exception("Ação cancelada !!!\r\nOs cheques utilizados na transação não estão mais disponíveis");
        }
        // The cheque itself is handed to Create, so unlike in LancaCheques no cheque id, account
        // or period is filled in here.
        auto movimento = TMovimentoCheque::Create(35, &cheque);
        movimento->Historico = "Cancelamento de sangria";
        movimento->Save();
    }
}
