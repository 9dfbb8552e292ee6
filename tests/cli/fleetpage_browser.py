#!/usr/bin/python3
"""The fleet page in Debian's headless Chromium, driven by chromedriver through
Selenium, with French as the browser's language.

usage: fleetpage_browser.py URL TOKEN PROJECT PROFILE_DIR SCREENSHOT

The page must ask for the token (a wrong one is refused), list the three
simulated controllers SIM1-3 online with its French texts, filter them, and send
SIM2 the command "Éteindre" (power off) and the project, both ending "Terminée".
Prints "page checked" when every step held; exits non-zero otherwise.
"""
import sys

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

url, token, project, profile, screenshot = sys.argv[1:6]
HEARTBEAT_ERROR = "L'intervalle de battement doit être compris entre 10 et 254 secondes."

options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                 '--no-first-run', '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--lang=fr-FR', '--window-size=1280,800', f'--user-data-dir={profile}'):
    options.add_argument(argument)
options.add_experimental_option('prefs', {'intl.accept_languages': 'fr-FR,fr'})
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
# The page redraws its tables every two seconds: cells are read in one script,
# and a step that met a redrawn element is tried again.
wait = WebDriverWait(driver, 20, ignored_exceptions=[StaleElementReferenceException])


def texts(selector):
    return driver.execute_script('return [...document.querySelectorAll(arguments[0])].map(e => e.textContent)',
                                 selector)


def rows():
    return texts('#devices tbody td.sn')


def sign_in(secret):
    field = wait.until(lambda d: d.find_element(By.ID, 'token') if d.find_element(By.ID, 'signin').is_displayed()
                       else None)
    field.send_keys(secret)
    driver.find_element(By.ID, 'signinButton').click()


def job_states():
    return texts('#jobs td.state')


try:
    driver.get(url)
    assert driver.find_element(By.TAG_NAME, 'html').get_attribute('lang') == 'fr', 'the page is not in French'
    assert driver.find_element(By.ID, 'tokenLabel').text == "Jeton d'accès"

    # A wrong token brings the sign-in back.
    sign_in('wrong')
    wait.until(lambda d: d.find_element(By.ID, 'signin').is_displayed())
    sign_in(token)

    wait.until(lambda d: texts('#devices td.state') == ['En ligne'] * 3)
    assert rows() == ['SIM1', 'SIM2', 'SIM3'], rows()
    assert driver.find_element(By.ID, 'hServer').text == 'Serveur'
    assert driver.find_element(By.ID, 'title').text == 'Parc'
    assert all(t not in ('', 'jamais') for t in texts('#devices td.heartbeat'))

    driver.find_element(By.ID, 'filter').send_keys('sim2')
    wait.until(lambda d: rows() == ['SIM2'])
    wait.until(lambda d: d.find_element(By.CSS_SELECTOR, '#devices input.pick').click() or True)
    wait.until(lambda d: d.find_element(By.CSS_SELECTOR, '#devices input.pick').is_selected())

    command = Select(driver.find_element(By.ID, 'command'))
    command.select_by_visible_text('Éteindre')
    driver.find_element(By.ID, 'sendCommand').click()
    wait.until(lambda d: job_states() == ['Terminée'])

    driver.find_element(By.ID, 'project').send_keys(project)
    driver.find_element(By.ID, 'screen').send_keys('Shop')
    driver.find_element(By.ID, 'sendProject').click()
    wait.until(lambda d: job_states() == ['Terminée', 'Terminée'])
    assert texts('#jobs td.kind') == ['Envoyer', 'Éteindre'], texts('#jobs td.kind')
    assert texts('#jobs td.outcome') == ['Envoyé', 'Éteint'], texts('#jobs td.outcome')

    # A heartbeat interval out of range is refused on the page, in French.
    command.select_by_visible_text('Battement')
    driver.find_element(By.ID, 'value').send_keys('9')
    driver.find_element(By.ID, 'sendCommand').click()
    wait.until(lambda d: d.find_element(By.ID, 'message').get_attribute('class') == 'error')
    assert driver.find_element(By.ID, 'message').text == HEARTBEAT_ERROR, driver.find_element(By.ID, 'message').text
    assert len(job_states()) == 2
    driver.find_element(By.ID, 'filter').clear()
    wait.until(lambda d: len(rows()) == 3)
    assert 'Envoyé' in texts('#devices td.status'), texts('#devices td.status')
    driver.save_screenshot(screenshot)
    print('page checked')
finally:
    driver.quit()
