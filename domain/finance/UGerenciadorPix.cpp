/*
 * Classifies PIX keys and cancels PIX charges against one provider. Making a manager validates the
 * provider, attaches a file log and prepares the client from the global ConfiguracaoPix, so that
 * configuration must be filled in first. CancelaTransacao chooses the route from the state of the
 * transaction and its provider; the PSP route runs through CancelaCobrancaImediata, which pauses
 * the monitor, sends the revision and stores the answer in the transaction. Problems found before
 * the request are raised as exceptions, while a refusal comes back as false with the details in
 * FUltimoErro.
 */
#include "domain/finance/UGerenciadorPix.h"

#include "domain/finance/UTransacaoPix.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovSystem.h"
#include "foundation/UParametros.h"
#include "platform/DocumentosBR.h"
#include "platform/PixCliente.h"
#include "platform/SysUtils.h"

#include <array>
#include <filesystem>

namespace UGerenciadorPix {

TConfiguracaoPix ConfiguracaoPix;

namespace {

// The position in the table is the gateway kind, so a new name belongs at the end: inserting one
// in the middle would rename the kinds after it.
constexpr std::array<std::string_view, 12> kGatewaysTEF = {
    "Nenhum", "PayGoWeb", "CliSiTEF", "Elgin", "Stone AutoTEF", "Aditum", "Scope", "Destaxa", "TPag", "PayKit",
    "Direct Pin", "Troca de Arquivos"};

constexpr const char* kLogger = "gerenciador_pix";
constexpr const char* kAppender = "pix.file.appender";

// One "@" with something before it and a domain with a dot after it, no
// blanks.
bool EmailValido(std::string_view texto) {
    const size_t arroba = texto.find('@');
    if (arroba == std::string_view::npos || arroba == 0 || texto.find('@', arroba + 1) != std::string_view::npos ||
        texto.find(' ') != std::string_view::npos) {
        return false;
    }
    const std::string_view dominio = texto.substr(arroba + 1);
    const size_t ponto = dominio.find('.');
    return ponto != std::string_view::npos && ponto > 0 && dominio.back() != '.';
}

}  // namespace

std::string_view NomeGatewayTEF(int tipo) {
    // The sign is tested before the conversion to size_t; -1 and 12 both give an empty name.
    return tipo >= 0 && tipo < int(kGatewaysTEF.size()) ? kGatewaysTEF[size_t(tipo)] : std::string_view();
}

}  // namespace UGerenciadorPix

using namespace UGerenciadorPix;

TTipoChavePix TipoChavePix(std::string_view chave) {
    const std::string texto = SysUtils::Trim(std::string(chave));
    if (texto.empty()) {
        return tchNenhuma;
    }
    if (EmailValido(texto)) {
        return tchEmail;
    }
    // The validators answer with a problem text, so empty means a valid document. The combined
    // check runs first, which lets a failed CPF check alone decide for CNPJ.
    if (DocumentosBR::ValidaCPFCNPJ(texto).empty()) {
        return DocumentosBR::ValidaCPF(texto).empty() ? tchCPF : tchCNPJ;
    }
    // Only digits are counted, whatever the punctuation or letters around them. A mobile number
    // with country code (2), area code (2) and number (9) has 13 and stays tchCelular; a key with
    // 14 or more becomes tchAleatoria.
    int digitos = 0;
    for (char c : texto) {
        digitos += (c >= '0' && c <= '9') ? 1 : 0;
    }
    return digitos > 13 ? tchAleatoria : tchCelular;
}

TGerenciadorPix::TGerenciadorPix(std::unique_ptr<TPSP> psp) : FPSP(std::move(psp)) {
    if (!Valida(FPSP.get())) {
        throw DovException(FErros.GetText());
    }
    // The error_code overload keeps a folder that cannot be created from raising here; opening the
    // log below then decides whether there is a file.
    std::error_code erro;
    std::filesystem::create_directories(ConfiguracaoPix.PastaLog, erro);
    FLogger = TLogManager::GetLogger(kLogger);
    try {
        auto appender = std::make_unique<TFileAppender>(
            (std::filesystem::path(ConfiguracaoPix.PastaLog) / "gerenciador_pix").string());
        // The name is the handle by which the destructor and the failure path below take this
        // appender off the logger, which the manager does not own.
        appender->Name = kAppender;
        appender->Level = llDebug;
        FLogger->AddAppender(std::move(appender));
    } catch (const Exception&) {
        // A log that cannot be opened does not stop the charges.
    }
    try {
        criaCliente();
    } catch (...) {
        // No destructor runs for a manager that was not made.
        FLogger->RemoveAppender(kAppender);
        throw;
    }
}

TGerenciadorPix::~TGerenciadorPix() {
    if (FLogger) {
        FLogger->RemoveAppender(kAppender);
    }
}

void TGerenciadorPix::criaCliente() {
    FAmbiente = ValorParametro(TParametroEnum::PixAmbiente).AsInteger();
    FDadosAutomacao = {ConfiguracaoPix.NomeSoftwareHouse, ConfiguracaoPix.CNPJSoftwareHouse, ProductName(),
                       AppFileVersion()};
    if (EmpresaAtual) {
        FRecebedor.Nome = EmpresaAtual->GetNomeFantasia();
        if (IEndereco* endereco = EmpresaAtual->GetEndereco()) {
            FRecebedor.CEP = endereco->GetCEP();
            FRecebedor.UF = endereco->GetUF();
            // The concrete address gives its city directly; another implementation is asked
            // through the interface, which may have no city. The name then stays blank and the
            // default below applies.
            if (auto* completo = dynamic_cast<TEndereco*>(endereco)) {
                FRecebedor.Cidade = completo->GetCidade().Nome;
            } else if (ICidade* cidade = endereco->GetCidadeIntf()) {
                FRecebedor.Cidade = cidade->GetNome();
            }
        }
    }
    if (SysUtils::Trim(FRecebedor.Cidade).empty()) {
        FRecebedor.Cidade = ConfiguracaoPix.CidadePadrao;
    }

    // The environment, the automation data and the receiver are already filled in at this point,
    // so they are available for this kind too; only FCliente stays null.
    if (FPSP->TipoPSP == UPixPSP::PSPTEF) {
        return;  // the card service makes its own charges
    }
    FCliente = std::make_unique<TPixCliente>();
    TPixCliente& cliente = *FCliente;
    cliente.NivelLog = 5;
    cliente.ArqLOG = (std::filesystem::path(ConfiguracaoPix.PastaLog) /
                      ("ACBr_Pix_" + SysUtils::FormatDateTime("dd-mm-yyyy", SysUtils::Date()) + ".log"))
                         .string();
    // Kinds and environments outside the endpoint table fall back to index 0 instead of reading
    // past it: environment 5 uses the test endpoints, while FAmbiente itself keeps the 5.
    const size_t tipo = FPSP->TipoPSP < ConfiguracaoPix.Enderecos.size() ? FPSP->TipoPSP : 0;
    const size_t ambiente = FAmbiente >= 0 && FAmbiente < 3 ? size_t(FAmbiente) : 0;
    cliente.URLBase = ConfiguracaoPix.Enderecos[tipo][ambiente].URLBase;
    cliente.URLToken = ConfiguracaoPix.Enderecos[tipo][ambiente].URLToken;
    cliente.CAConfiavel = ConfiguracaoPix.CAConfiavel;
    cliente.TimeoutMs = ConfiguracaoPix.TimeoutMs;
    cliente.ChavePIX = FPSP->ChavePix;
    // The callbacks hold a plain pointer to the provider. It stays valid because the manager owns
    // both and FCliente, declared after FPSP, is destroyed before it.
    TPSP* psp = FPSP.get();
    cliente.OnAntesAutenticar = [psp](std::string& token, TDateTime& validade) { psp->AntesAutenticar(token, validade); };
    cliente.OnDepoisAutenticar = [psp](const std::string& token, TDateTime validade) {
        psp->DepoisAutenticar(token, validade);
    };
    const TCertificadoDigital& certificado = FPSP->Certificado();
    // Certificate and private key are handed over as a pair; with either one blank, neither is
    // set.
    if (!certificado.Certificado().empty() && !certificado.ChavePrivada.empty()) {
        cliente.Certificado = certificado.Certificado();
        cliente.ChavePrivada = certificado.ChavePrivada;
    }
    cliente.ClientID = FPSP->ClientId;
    cliente.ClientSecret = FPSP->ClientSecret;
    cliente.Scopes = PixCliente::ScopesPadrao();
    switch (FPSP->TipoPSP) {
        case UPixPSP::PSPBancoDoBrasil:
            // Banco do Brasil asks for its developer key on every call.
            cliente.ParametrosURL = {{"gw-dev-app-key", FPSP->DevAppKey}};
            break;
        default:
            break;
    }
}

bool TGerenciadorPix::Valida(TPSP* psp) {
    // The list is cleared on each call, so Erros shows the problems of the latest validation
    // alone. A null provider yields just the first message, since the other checks need the
    // object.
    FErros.Clear();
    if (!psp || psp->IdPSP == 0) {
        FErros.Add("PSP não cadastrado");
    }
    if (psp && psp->ChavePix.empty()) {
        FErros.Add("Chave Pix não configurada");
    }
    // Expiry and current time are compared as day numbers, time of day included: a certificate
    // that expired an hour ago is already refused.
    if (psp && psp->TipoPSP != UPixPSP::PSPNenhum && psp->TipoPSP != UPixPSP::PSPTEF &&
        double(psp->Certificado().GetVencimento()) < double(SysUtils::Now())) {
        FErros.Add("Certificado do PSP vencido");
    }
    return FErros.Count() == 0;
}

bool TGerenciadorPix::CancelaTransacao(TTransacaoPix& transacao) {
    // Without a charge at the provider there is nothing to revise remotely. Success is judged by
    // looking the row up again after the deletion.
    if (!transacao.CobrancaCriada()) {
        transacao.Delete();
        return !TTransacaoPix::Existe(transacao.Id);
    }
    // The route depends on the transaction's own provider, not on the one this manager was built
    // with.
    TPSP* psp = transacao.GetPSP();
    if (psp && psp->TipoPSP == UPixPSP::PSPTEF) {
        // This only leaves a request for the card service, so the result is false: the charge is
        // not cancelled yet when the method returns, and FUltimoErro is not touched.
        if (ServicoTEF) {
            ServicoTEF->CancelamentoSolicitado = true;
        }
        return false;
    }
    return CancelaCobrancaImediata(transacao);
}

bool TGerenciadorPix::CancelaCobrancaImediata(TTransacaoPix& transacao) {
    FUltimoErro = {};
    // Both checks run before the exception, so one message can carry two problems. It is raised
    // before the monitor is suspended, leaving nothing to resume.
    std::string problemas;
    if (FPSP->TipoPSP == UPixPSP::PSPNenhum) {
        problemas += "Tipo do PSP inválido. O Tipo dever ser diferente de \"" +
                     std::string(UPixPSP::NomeTipoPSP(UPixPSP::PSPNenhum)) + "\"\r\n";
    }
    if (transacao.Cobranca().TipoCobranca != UTransacaoPix::tcoCob) {
        problemas += "Tipo de Cobrança da transação Pix inválido. O tipo deve ser \"imediata\"\r\n";
    }
    if (!problemas.empty()) {
        throw DovException(problemas);
    }
    FLogger->Info("Cancelando cobrança imediata pix...");
    FLogger->DebugFmt("Pix: Solicitando cancelamento de Cobrança Pix Imediata (TxId: %s)", {transacao.TxId});
    // From here on each way out must answer the suspension with Retoma or Termina, or the monitor
    // would stay paused.
    if (Monitor) {
        Monitor->Suspende();
    }
    bool sucesso = false;
    try {
        // Stays empty when there is no client or the revision fails, and both cases end in the
        // error branch below.
        std::optional<PixCliente::TCobRevisada> revisada;
        if (FCliente) {
            revisada = FCliente->RevisarCobrancaImediata(
                transacao.TxId, UTransacaoPix::StatusCobrancaToStr(UTransacaoPix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR));
        }
        if (revisada) {
            // The status comes from the PSP's reply rather than from the one requested, and is
            // saved together with the revision number.
            transacao.Cobranca().Status = UTransacaoPix::StrToStatusCobranca(revisada->Status);
            transacao.Cobranca().Revisao = revisada->Revisao;
            transacao.Save();
            sucesso = true;
            FLogger->DebugFmt("Pix: Cobrança Pix Imediata cancelada com sucesso (TxId: %s)", {transacao.TxId});
        } else {
            FUltimoErro.Codigo = FCliente ? FCliente->Erro().Codigo : 0;
            FUltimoErro.Mensagem = FCliente ? FCliente->Erro().Mensagem : "Provedor sem cliente Pix";
            FLogger->ErrorFmt("Pix: Falha ao cancelar Cobrança Pix Imediata (TxId=\"%s\", Erro=\"%s\")",
                              {transacao.TxId, FUltimoErro.Mensagem});
        }
    } catch (...) {
        if (Monitor) {
            Monitor->Retoma();
        }
        FLogger->Separator();
        throw;
    }
    if (Monitor) {
        // A cancelled charge needs no more watching, so the monitor ends; after a refusal the
        // charge may still be paid and watching goes on.
        if (sucesso) {
            Monitor->Termina();
        } else {
            Monitor->Retoma();
        }
    }
    FLogger->Separator();
    return sucesso;
}
